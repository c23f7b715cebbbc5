/*
 * Translates QPainter calls into SVG elements. The engine copies the painter's state when it
 * changes, and each shape call writes its geometry and then appends a cached string of style
 * attributes, which is rebuilt only after a state change. Text has a cached style of its own that
 * also depends on the font, and images write their attributes directly. One markup buffer travels
 * from the engine into an element, on to the document and back again, so at most one element may
 * be using it at a time.
 */
#include "tools/svg_paint_device.h"

#include <QBuffer>
#include <QFontInfo>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <climits>
#include <cmath>
#include <optional>

#include "control/plain_text_engine.h"
#include "tools/output_text.h"
#include "tools/svg_document.h"

namespace gozinto {

namespace {

constexpr int kDpi = 96;  // an image's, so text is laid out alike in both

// "#rrggbb", as QColor::name(QColor::HexRgb) writes it, without a QString per element.
std::string ColorName(const QColor& color) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name = "#000000";
  const int parts[3] = {color.red(), color.green(), color.blue()};
  for (int i = 0; i < 3; ++i) {
    // Each channel fills two digits, the high half first: 255, 128, 0 gives "#ff8000". Alpha is
    // not part of the name; callers write it as a separate opacity attribute.
    name[static_cast<size_t>(1 + 2 * i)] = kDigits[(parts[i] >> 4) & 15];
    name[static_cast<size_t>(2 + 2 * i)] = kDigits[parts[i] & 15];
  }
  return name;
}

QColor BrushColor(const QBrush& brush) {
  // Gradients and patterns are not drawn by the control: their main colour stands in.
  if (brush.gradient() && !brush.gradient()->stops().isEmpty()) return brush.gradient()->stops().first().second;
  return brush.color();
}

std::string Matrix(const QTransform& t) {
  // The types are ordered by complexity, so this also takes the identity. The matrix form lists
  // Qt's members in the order SVG expects for its a to f.
  if (t.type() <= QTransform::TxTranslate) return "translate(" + ExactNumber(t.dx()) + " " + ExactNumber(t.dy()) + ")";
  return "matrix(" + ExactNumber(t.m11()) + " " + ExactNumber(t.m12()) + " " + ExactNumber(t.m21()) + " " +
         ExactNumber(t.m22()) + " " + ExactNumber(t.dx()) + " " + ExactNumber(t.dy()) + ")";
}

void AppendPoint(std::string& out, const QPointF& p) {
  AppendExactNumber(out, p.x());
  out += ' ';
  AppendExactNumber(out, p.y());
}

void AppendPathData(std::string& d, const QPainterPath& path) {
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element& e = path.elementAt(i);
    if (i > 0) d += ' ';
    switch (e.type) {
      case QPainterPath::MoveToElement: d += 'M'; break;
      case QPainterPath::LineToElement: d += 'L'; break;
      case QPainterPath::CurveToElement: d += 'C'; break;
      // Qt stores a cubic curve as one CurveTo element followed by two data elements. Only the
      // first writes a letter, and the next two points complete the command: a move to 0,0 and a
      // curve through 1,2 and 3,4 to 5,6 give "M0 0 C1 2 3 4 5 6".
      case QPainterPath::CurveToDataElement: break;
    }
    AppendPoint(d, e);
  }
}

}  // namespace

// Every element repeats the painter's state in its attributes: they are written once per
// state (a paint sets the same pen for thousands of edges) and appended as they are. Text is
// written as characters, so the engine takes plain text as well (TPlainTextEngine).
class TSvgPaintEngine : public QPaintEngine, public TPlainTextEngine {
public:
  // Claiming all features makes QPainter pass its calls on instead of emulating those an engine
  // lacks.
  explicit TSvgPaintEngine(TSvgDocument& document) : QPaintEngine(AllFeatures), document_(document) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return SVG; }

  void updateState(const QPaintEngineState& state) override {
    const DirtyFlags flags = state.state();
    bool changed = false;
    // A dirty flag says that a value was set, not that it differs. Comparing with the copy keeps
    // the cached styles when a caller sets the same pen again.
    if ((flags & DirtyPen) && !(state.pen() == pen_)) {
      pen_ = state.pen();
      changed = true;
    }
    if ((flags & DirtyBrush) && !(state.brush() == brush_)) {
      brush_ = state.brush();
      changed = true;
    }
    if ((flags & DirtyTransform) && state.transform() != transform_) {
      transform_ = state.transform();
      changed = true;
    }
    if ((flags & DirtyHints) && state.renderHints() != hints_) {
      hints_ = state.renderHints();
      changed = true;
    }
    if ((flags & DirtyOpacity) && state.opacity() != opacity_) {
      opacity_ = state.opacity();
      changed = true;
    }
    if (changed) {
      // Shapes and text share most of this state, so one change drops all three strings. Each is
      // rebuilt when the next element of its kind needs it.
      shapeStyle_[0].reset();
      shapeStyle_[1].reset();
      textStyle_.reset();
    }
  }

  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i) {
      // SVG does not allow a negative width or height. A rectangle at x 10 with width -4 is
      // written as x 6 with width 4.
      const QRectF r = rects[i].normalized();
      // Takes the shared buffer; Add puts it back through Put before the next round of the loop.
      TSvgElement element("rect", std::move(markup_));
      element.Attribute("x", r.x()).Attribute("y", r.y()).Attribute("width", r.width()).Attribute("height", r.height());
      Add(std::move(element), true);
    }
  }
  void drawLines(const QLineF* lines, int count) override {
    TSvgElement element("path", std::move(markup_));
    // The lines of one call become subpaths of a single element, such as "M0 0 L5 0 M0 9 L5 9",
    // which saves repeating the style for each.
    element.Written("d", [&](std::string& d) {
      for (int i = 0; i < count; ++i) {
        d += i > 0 ? " M" : "M";
        AppendPoint(d, lines[i].p1());
        d += " L";
        AppendPoint(d, lines[i].p2());
      }
    });
    Add(std::move(element), false);
  }
  void drawEllipse(const QRectF& rect) override {
    const QRectF r = rect.normalized();
    TSvgElement element("ellipse", std::move(markup_));
    element.Attribute("cx", r.center().x()).Attribute("cy", r.center().y());
    element.Attribute("rx", r.width() / 2).Attribute("ry", r.height() / 2);
    Add(std::move(element), true);
  }
  void drawPath(const QPainterPath& path) override {
    TSvgElement element("path", std::move(markup_));
    element.Written("d", [&](std::string& d) { AppendPathData(d, path); });
    // SVG fills by "nonzero" unless told otherwise, whereas a QPainterPath starts out as odd-even,
    // so the rule is written out.
    element.Attribute("fill-rule", path.fillRule() == Qt::WindingFill ? "nonzero" : "evenodd");
    Add(std::move(element), true);
  }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    TSvgElement element(mode == PolylineMode ? "polyline" : "polygon", std::move(markup_));
    element.Written("points", [&](std::string& data) {
      for (int i = 0; i < count; ++i) {
        if (i) data += ' ';
        AppendPoint(data, points[i]);
      }
    });
    // Convex and winding polygons both come out as "nonzero". A polyline is passed to Add as open
    // and therefore gets no fill and needs no rule.
    if (mode != PolylineMode) element.Attribute("fill-rule", mode == OddEvenMode ? "evenodd" : "nonzero");
    Add(std::move(element), mode != PolylineMode);
  }
  void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override {
    drawImage(rect, pixmap.toImage(), source, Qt::AutoColor);
  }
  void drawImage(const QRectF& rect, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The source area is widened to whole pixels: x from 0.5 to 2.5 copies columns 0 to 2. The PNG
    // is embedded in the element, so the SVG needs no second file.
    image.copy(source.toAlignedRect()).save(&buffer, "PNG");
    // Starts with a string of its own, so a large picture does not enlarge the buffer that is kept
    // for other elements.
    TSvgElement element("image");
    element.Attribute("x", rect.x()).Attribute("y", rect.y()).Attribute("width", rect.width());
    element.Attribute("height", rect.height()).Attribute("preserveAspectRatio", "none");
    element.Attribute("xlink:href", "data:image/png;base64," + png.toBase64().toStdString());
    // Images do not go through Add, so the transform its style would carry is written here.
    if (!transform_.isIdentity()) element.Attribute("transform", Matrix(transform_));
    document_.Add(std::move(element).Empty());
  }
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    AddText(p, item.font(), item.text().toStdString());
  }
  void DrawPlainText(const QPointF& origin, std::string_view text) override {
    // This call does not come through QPainter, which would otherwise deliver pending state first.
    // Without the sync the caption could get an earlier pen colour or transform. A painter must be
    // active on the device.
    syncState();
    AddText(origin, painter()->font(), text);
  }

private:
  void AddText(const QPointF& p, const QFont& font, std::string_view text) {
    // updateState does not watch the font, so it is compared here with the one the cached style
    // was made for. The position changes from caption to caption and stays outside the cache.
    if (!textStyle_ || !(font == textFont_)) {
      textFont_ = font;
      textStyle_ = TextStyle(font);
    }
    TSvgElement element("text", std::move(markup_));
    element.Attribute("x", p.x()).Attribute("y", p.y()).Markup(*textStyle_);
    Put(std::move(element).Text(text));
  }

  // Hands the markup to the document and keeps its buffer for the next element.
  void Put(std::string&& markup) {
    // Add copies the bytes into the document, so the string can be taken back afterwards. In the
    // other order an emptied string would be added.
    document_.Add(markup);
    markup_ = std::move(markup);
  }

  // The attributes of a text after its position: font, colour, opacity, transform, spaces.
  std::string TextStyle(const QFont& font) {
    // A font sized in points reports no positive pixel size, so points are converted at 96 dots
    // per inch: 9 points become 12 pixels.
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * kDpi / 72;
    TSvgElement element("");
    element.Attribute("font-family", FontFamilies(font));
    element.Attribute("font-size", ExactNumber(pixels) + "px");
    if (font.weight() != QFont::Normal) element.Attribute("font-weight", static_cast<double>(font.weight()));
    if (font.italic()) element.Attribute("font-style", "italic");
    // QPainter draws text in the pen's colour, while SVG colours the glyphs with the fill.
    element.Attribute("fill", ColorName(pen_.color()));
    if (pen_.color().alphaF() < 1) element.Attribute("fill-opacity", pen_.color().alphaF());
    if (opacity_ < 1) element.Attribute("opacity", opacity_);
    if (!transform_.isIdentity()) element.Attribute("transform", Matrix(transform_));
    // Spaces are part of the caption: kept as in the image.
    element.Attribute("xml:space", "preserve").Attribute("style", "white-space:pre");
    return AttributesOf(std::move(element));
  }

  // The family the font resolved to names what the image shows; the generic family covers a
  // renderer without it. Resolving is slow, and every caption has the same font.
  const std::string& FontFamilies(const QFont& font) {
    const QString key = font.key();
    if (key != familyKey_) {
      familyKey_ = key;
      std::string family = QFontInfo(font).family().toStdString();
      // A quote would end the quoted CSS name early and a backslash would start an escape, so both
      // are dropped: Kid's Hand becomes 'Kids Hand', sans-serif.
      std::erase_if(family, [](char c) { return c == '\'' || c == '\\'; });
      families_ = "'" + family + "', sans-serif";
    }
    return families_;
  }

  // The attributes of an element with an empty name: what follows "<" up to "/>\n".
  static std::string AttributesOf(TSvgElement&& element) {
    std::string markup = std::move(element).Empty();
    // Drops one character in front and three behind. An element holding x="1" after its leading
    // space is 10 characters long, and the 6 from index 1 are kept.
    return markup.substr(1, markup.size() - 4);
  }

  // Adds the element with the painter's fill (for closed shapes), stroke, opacity and
  // transform.
  void Add(TSvgElement&& element, bool closed) {
    std::optional<std::string>& style = shapeStyle_[closed ? 1 : 0];
    if (!style) style = ShapeStyle(closed);
    element.Markup(*style);
    Put(std::move(element).Empty());
  }

  // Without antialiasing the raster engine draws a line of odd width on the pixels to the
  // right of and below its coordinates: half a pixel's shift gives the same pixels.
  std::string ShapeStyle(bool closed) const {
    TSvgElement element("");
    const bool filled = closed && brush_.style() != Qt::NoBrush;
    const QColor fill = BrushColor(brush_);
    // "none" has to be written, because SVG fills a shape without this attribute in black. That
    // would also fill the area an open line encloses.
    element.Attribute("fill", filled ? ColorName(fill) : "none");
    if (filled && fill.alphaF() < 1) element.Attribute("fill-opacity", fill.alphaF());
    const bool stroked = pen_.style() != Qt::NoPen && pen_.brush().style() != Qt::NoBrush;
    // A width of 0 is Qt's pen of one pixel at any scale, but in SVG it would draw nothing, so 1
    // is used.
    const double width = pen_.widthF() > 0 ? pen_.widthF() : 1;
    bool shift = false;
    if (stroked) {
      element.Attribute("stroke", ColorName(pen_.color()));
      if (pen_.color().alphaF() < 1) element.Attribute("stroke-opacity", pen_.color().alphaF());
      element.Attribute("stroke-width", width);
      // A cosmetic pen keeps its width under scaling, whereas an SVG stroke grows with the
      // transform unless this is set. Without a transform it would make no difference.
      if (pen_.isCosmetic() && !transform_.isIdentity()) element.Attribute("vector-effect", "non-scaling-stroke");
      element.Attribute("stroke-linecap", pen_.capStyle() == Qt::FlatCap    ? "butt"
                                          : pen_.capStyle() == Qt::RoundCap ? "round"
                                                                            : "square");
      element.Attribute("stroke-linejoin", pen_.joinStyle() == Qt::RoundJoin   ? "round"
                                           : pen_.joinStyle() == Qt::BevelJoin ? "bevel"
                                                                               : "miter");
      if (pen_.joinStyle() == Qt::MiterJoin || pen_.joinStyle() == Qt::SvgMiterJoin)
        element.Attribute("stroke-miterlimit", pen_.miterLimit());
      if (pen_.style() != Qt::SolidLine) {
        std::string dashes;
        for (qreal dash : pen_.dashPattern()) {
          if (!dashes.empty()) dashes += ' ';
          // Qt gives dash lengths and the offset in units of the pen width, SVG in user units. A
          // pattern of 4 2 with width 1.5 becomes "6 3".
          dashes += ExactNumber(dash * width);
        }
        if (!dashes.empty()) element.Attribute("stroke-dasharray", dashes);
        if (pen_.dashOffset() != 0) element.Attribute("stroke-dashoffset", pen_.dashOffset() * width);
      }
      // True for widths 1 and 3, false for 2 and for fractional widths such as 1.5.
      shift = !(hints_ & QPainter::Antialiasing) && std::fmod(width, 2) == 1;
    }
    if (!(hints_ & QPainter::Antialiasing)) element.Attribute("shape-rendering", "crispEdges");
    if (opacity_ < 1) element.Attribute("opacity", opacity_);
    // In Qt's order the left factor applies first, so the shift follows the scaling and stays half
    // a pixel. At scale 2 this gives "matrix(2 0 0 2 0.5 0.5)"; with the factors swapped the shift
    // would grow to a whole pixel.
    const QTransform transform = shift ? transform_ * QTransform::fromTranslate(0.5, 0.5) : transform_;
    if (!transform.isIdentity()) element.Attribute("transform", Matrix(transform));
    return AttributesOf(std::move(element));
  }

  TSvgDocument& document_;
  // Copies of the painter's state as updateState last saw it. The cached style strings below hold
  // only for these values, so a new member that affects a style must also reset them there.
  QPen pen_;
  QBrush brush_;
  QTransform transform_;
  QPainter::RenderHints hints_;
  double opacity_ = 1;
  QString familyKey_;
  std::string families_;
  std::string markup_;  // an element's markup, its buffer reused from element to element
  std::optional<std::string> shapeStyle_[2];  // open, closed
  std::optional<std::string> textStyle_;
  QFont textFont_;
};

TSvgPaintDevice::TSvgPaintDevice(TSvgDocument& document, QSize size)
    : size_(size), engine_(std::make_unique<TSvgPaintEngine>(document)) {}

// Defined here because the header only declares the engine, and the unique_ptr needs the complete
// type to delete it.
TSvgPaintDevice::~TSvgPaintDevice() = default;

QPaintEngine* TSvgPaintDevice::paintEngine() const { return engine_.get(); }

int TSvgPaintDevice::metric(PaintDeviceMetric metric) const {
  switch (metric) {
    case PdmWidth: return size_.width();
    case PdmHeight: return size_.height();
    // Derived from the same resolution as the DPI answers, so the two agree: 960 pixels are 254
    // mm.
    case PdmWidthMM: return qRound(size_.width() * 25.4 / kDpi);
    case PdmHeightMM: return qRound(size_.height() * 25.4 / kDpi);
    // The number of 32-bit colours does not fit in an int, so the largest int stands for it.
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return kDpi;
    case PdmDevicePixelRatio: return 1;
    // Qt reads this ratio as a fixed-point integer, so a ratio of 1 is the scale factor itself.
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    default: return QPaintDevice::metric(metric);
  }
}

}  // namespace gozinto
