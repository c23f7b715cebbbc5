// Looks at the example's screenshot: a legend (its frame colour drawn as a rectangle, with
// text and one swatch of every icon inside) and, outside the legend, the node icons.
//
//   check_screenshot FILE PARTS ASSEMBLIES PRODUCTS
//
// The numbers are how many icons of each kind the drawing must show. Prints what it found
// and ends with status 1 when something is missing.

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const QRgb kIconColors[] = {qRgb(0x7B, 0x1F, 0xA2), qRgb(0xEF, 0x6C, 0x00), qRgb(0x00, 0x89, 0x7B)};
const char* const kRoleNames[] = {"part", "assembly", "product"};
const QRgb kLegendFrame = qRgb(0x1F, 0x4E, 0x79);
// The smallest icon (a disc of 14 pixels) covers about 150 pixels; edges or neighbours
// drawn over a part of it must not hide it.
constexpr int kMinIconPixels = 60;

bool Is(const QImage& image, int x, int y, QRgb color) { return (image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF); }

QRect BoundsOf(const QImage& image, QRgb color) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (Is(image, x, y, color)) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

// Pixels of the colour in the area, in connected pieces of at least kMinIconPixels.
int CountIcons(const QImage& image, QRgb color, const QRect& area, const QRect& excluded) {
  std::vector<char> seen(static_cast<size_t>(image.width()) * image.height(), 0);
  int icons = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      if (seen[y * image.width() + x] || excluded.contains(x, y) || !Is(image, x, y, color)) continue;
      int size = 0;
      std::vector<QPoint> stack{{x, y}};
      seen[y * image.width() + x] = 1;
      while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        ++size;
        for (const QPoint next : {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
          if (!area.contains(next) || excluded.contains(next)) continue;
          char& mark = seen[next.y() * image.width() + next.x()];
          if (mark || !Is(image, next.x(), next.y(), color)) continue;
          mark = 1;
          stack.push_back(next);
        }
      }
      if (size >= kMinIconPixels) ++icons;
    }
  return icons;
}

bool CheckLegend(const QImage& image, QRect& legend) {
  legend = BoundsOf(image, kLegendFrame);
  if (legend.width() < 60 || legend.height() < 60) {
    std::printf("no legend: its frame colour covers %dx%d pixels\n", legend.width(), legend.height());
    return false;
  }
  int frame = 0;
  for (int x = legend.left(); x <= legend.right(); ++x)
    frame += Is(image, x, legend.top(), kLegendFrame) + Is(image, x, legend.bottom(), kLegendFrame);
  for (int y = legend.top() + 1; y < legend.bottom(); ++y)
    frame += Is(image, legend.left(), y, kLegendFrame) + Is(image, legend.right(), y, kLegendFrame);
  int text = 0;
  for (int y = legend.top() + 1; y < legend.bottom(); ++y)
    for (int x = legend.left() + 1; x < legend.right(); ++x) text += qGray(image.pixel(x, y)) < 96;
  std::printf("legend at %d,%d size %dx%d: %d of %d frame pixels, %d text pixels\n", legend.x(), legend.y(),
              legend.width(), legend.height(), frame, 2 * (legend.width() + legend.height()) - 4, text);
  bool ok = frame == 2 * (legend.width() + legend.height()) - 4 && text >= 100;
  for (int role = 0; role < 3; ++role) {
    const int swatches = CountIcons(image, kIconColors[role], legend.adjusted(1, 1, -1, -1), QRect());
    std::printf("legend swatches of the %s icon: %d\n", kRoleNames[role], swatches);
    ok = ok && swatches == 1;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: check_screenshot FILE PARTS ASSEMBLIES PRODUCTS\n");
    return 2;
  }
  const QImage image(QString::fromLocal8Bit(argv[1]));
  if (image.isNull()) {
    std::printf("cannot read %s\n", argv[1]);
    return 1;
  }
  QRect legend;
  bool ok = CheckLegend(image, legend);
  for (int role = 0; role < 3; ++role) {
    const int expected = std::atoi(argv[2 + role]);
    const int icons = CountIcons(image, kIconColors[role], image.rect(), legend);
    std::printf("%s icons on nodes: %d (expected %d)\n", kRoleNames[role], icons, expected);
    ok = ok && icons == expected;
  }
  std::printf(ok ? "the screenshot shows the legend and the icons\n" : "the screenshot lacks the legend or icons\n");
  return ok ? 0 : 1;
}
