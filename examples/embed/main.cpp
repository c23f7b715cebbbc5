// The layered graph view embedded in a window of its own. The program fills the graph
// through the model API with weighted edges (a bill of materials: the weight is the
// quantity that goes into the assembly), gives every node an icon from an image list, draws
// its own legend on top of the drawing and shows the selected nodes in the status bar.
//
//   gozinto_embed_example                    opens the window
//   gozinto_embed_example --screenshot FILE  lays the graph out, selects two nodes, saves
//                                            the window as FILE and ends

#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <QStatusBar>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

#include <gozinto/control/image_list.h>
#include <gozinto/control/lvl_graph_control.h>
#include <gozinto/control/node_style.h>
#include <gozinto/graph/input_file.h>
#include <gozinto/graph/lvl_graph.h>
#include <gozinto/layout/random.h>

namespace {

using namespace gozinto;

enum TRole { rlPart, rlAssembly, rlProduct };
const char* const kRoleNames[] = {"Part", "Assembly", "Product"};
// Colours used nowhere else in the drawing, so that a test finds icons and legend on a
// screenshot.
const QColor kIconColors[] = {QColor(0x7B, 0x1F, 0xA2), QColor(0xEF, 0x6C, 0x00), QColor(0x00, 0x89, 0x7B)};
const QColor kLegendFrame(0x1F, 0x4E, 0x79);
constexpr int kIconSize = 14;

struct TBomLine {
  const char* part;
  const char* assembly;
  float quantity;
};

const TBomLine kBicycles[] = {
    {"Wheel", "City bike", 2},      {"Frame", "City bike", 1},      {"Drive train", "City bike", 1},
    {"Wheel", "Mountain bike", 2},  {"Frame", "Mountain bike", 1},  {"Drive train", "Mountain bike", 1},
    {"Wheel", "Racing bike", 2},    {"Frame", "Racing bike", 1},    {"Drive train", "Racing bike", 1},
    {"Rim", "Wheel", 1},            {"Spokes", "Wheel", 3},         {"Hub", "Wheel", 1},
    {"Tube", "Frame", 3},           {"Fork", "Frame", 1},           {"Chain", "Drive train", 1},
    {"Crank", "Drive train", 1},    {"Sprocket", "Drive train", 2}, {"Suspension fork", "Mountain bike", 1},
};

TRole RoleOf(const TLvlGraphNode& node) {
  if (node.InEdgeCount() == 0) return rlPart;
  return node.OutEdgeCount() == 0 ? rlProduct : rlAssembly;
}

QPixmap RoleIcon(TRole role) {
  QPixmap icon(kIconSize, kIconSize);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);  // no antialiasing: the icon keeps its exact colour
  painter.setPen(Qt::NoPen);
  painter.setBrush(kIconColors[role]);
  switch (role) {
    case rlPart:
      painter.drawEllipse(0, 0, kIconSize, kIconSize);
      break;
    case rlAssembly:
      painter.drawRect(1, 1, kIconSize - 2, kIconSize - 2);
      break;
    case rlProduct: {
      const QPoint corners[] = {{kIconSize / 2, 0}, {kIconSize, kIconSize}, {0, kIconSize}};
      painter.drawPolygon(corners, 3);
      break;
    }
  }
  return icon;
}

// Source first: the part goes into the assembly. Creates the nodes the first time it meets them.
void FillGraph(TLvlGraph& graph) {
  for (const TBomLine& line : kBicycles) graph.GetEdge(line.part, line.assembly, true)->SetWeight(line.quantity);
  ColorNodesByRole(graph);
  for (TLvlGraphNode* node : graph.NodeList()) node->SetImageIndex(RoleOf(*node));
}

// In the top right corner of the client area, over whatever the drawing has there.
void DrawLegend(TCustomLvlGraphControl& control) {
  QPainter& canvas = *control.Canvas();
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.setFont(control.font());  // the captions' step left its scaled font behind
  const QFontMetrics metrics(canvas.font());
  const QString title = QStringLiteral("Legend");
  const QString edges = QStringLiteral("Edge thickness: quantity");
  int textWidth = std::max(metrics.horizontalAdvance(title), metrics.horizontalAdvance(edges));
  for (const char* name : kRoleNames) textWidth = std::max(textWidth, metrics.horizontalAdvance(QString::fromLatin1(name)));
  const int row = std::max(metrics.height(), kIconSize) + 4;
  const int padding = 6;
  const QSize size(padding + kIconSize + padding + textWidth + padding, padding + 5 * row + padding);
  const QRect box(QPoint(control.ClientWidth() - control.BorderWidth() - size.width() - 8, control.BorderWidth() + 8),
                  size);

  canvas.setPen(kLegendFrame);
  canvas.setBrush(Qt::white);
  canvas.drawRect(box.adjusted(0, 0, -1, -1));
  canvas.setPen(Qt::black);
  const int textLeft = box.left() + padding + kIconSize + padding;
  int y = box.top() + padding;
  canvas.drawText(QRect(box.left() + padding, y, size.width() - 2 * padding, row), Qt::AlignLeft | Qt::AlignVCenter, title);
  for (int role = rlPart; role <= rlProduct; ++role) {
    y += row;
    control.Images()->Draw(canvas, box.left() + padding, y + (row - kIconSize) / 2, role, ieNormal);
    canvas.drawText(QRect(textLeft, y, textWidth, row), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(kRoleNames[role]));
  }
  y += row;
  canvas.drawText(QRect(box.left() + padding, y, size.width() - 2 * padding, row), Qt::AlignLeft | Qt::AlignVCenter, edges);
  canvas.restore();
}

QString SelectionText(const TLvlGraph& graph) {
  QStringList captions;
  for (const TLvlGraphNode* node = graph.FirstSelected(); node; node = node->NextSelected())
    captions << QString::fromUtf8(node->Caption());
  return captions.isEmpty() ? QStringLiteral("Nothing selected") : QStringLiteral("Selected: ") + captions.join(", ");
}

int Fail(const char* message) {
  std::fprintf(stderr, "%s\n", message);
  return 1;
}

// Offscreen as on a screen: the first paint lays the graph out. Besides saving the picture
// it checks what a picture cannot show.
int SaveScreenshot(QMainWindow& window, TLvlGraphControl& control, const char* fileName) {
  constexpr uint32_t seed = 20240611;
  ReseedRandom(seed);
  window.show();
  window.grab();
  if (control.LayoutNeeded()) return Fail("The first paint did not lay the graph out.");
  // A second copy of the generator in the program (a static library linked into a shared
  // one as well) would leave the copy this program reseeded at its seed.
  if (RandomState() == std::mt19937(seed))
    return Fail("The layout did not draw from the random generator this program reseeded.");

  control.Graph()->GetNode("Wheel", false)->SetSelected(true);
  control.Graph()->GetNode("Frame", false)->SetSelected(true);
  if (window.statusBar()->currentMessage() != QStringLiteral("Selected: Wheel, Frame"))
    return Fail("The status bar does not show the selection.");
  QApplication::processEvents();  // the status bar lays its message out
  if (!window.grab().save(QString::fromLocal8Bit(fileName))) return Fail("The screenshot could not be saved.");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Bicycles"));
  window.resize(760, 520);

  auto* control = new TLvlGraphControl(&window);
  window.setCentralWidget(control);
  control->SetCaption(QStringLiteral("What goes into a bicycle"));
  control->NodeStyle()->SetColoring(lgncNone);  // keep the role colours
  control->NodeStyle()->SetWidth(kIconSize + 4);

  auto* icons = new TLvlGraphImageList(kIconSize, kIconSize, &window);
  for (TRole role : {rlPart, rlAssembly, rlProduct}) icons->Add(RoleIcon(role));
  control->SetImages(icons);

  control->OnDrawStep = [](TCustomLvlGraphControl* sender, TLvlGraphDrawStep step, bool&) {
    if (step == lgdsFinish) DrawLegend(*sender);
  };
  control->OnSelectionChanged = [&window](TCustomLvlGraphControl* sender) {
    window.statusBar()->showMessage(SelectionText(*sender->Graph()));
  };
  FillGraph(*control->Graph());
  window.statusBar()->showMessage(SelectionText(*control->Graph()));

  if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0) return SaveScreenshot(window, *control, argv[2]);
  window.show();
  return QApplication::exec();
}
