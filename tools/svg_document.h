#pragma once
// An SVG file written while it is built: every text escaped (tools/output_text.h), every number
// exact, in pixels. GUI-free; the export's paint device (tools/svg_paint_device.h) draws into it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace gozinto {

/// One element: `Element("rect").Attribute("x", 1).Attribute("fill", "#fff").Empty()` gives
/// `<rect x="1" fill="#fff"/>`; Text(t) closes it around the escaped text instead. Either
/// hands the markup over once.
class TSvgElement {
public:
  explicit TSvgElement(std::string_view name);
  /// Writes into `buffer`, whose text is dropped and whose memory is reused: an element
  /// written for each of millions of edges allocates nothing.
  TSvgElement(std::string_view name, std::string buffer);
  TSvgElement& Attribute(std::string_view name, std::string_view value);
  TSvgElement& Attribute(std::string_view name, const char* value) { return Attribute(name, std::string_view(value)); }
  TSvgElement& Attribute(std::string_view name, double value);
  /// An attribute whose value `write(markup)` appends: only text that needs no escape (numbers,
  /// path commands), written in place rather than copied.
  template <class TWrite>
  TSvgElement& Written(std::string_view name, TWrite write) {
    Open(name);
    write(markup_);
    markup_ += '"';
    return *this;
  }
  /// Appends attributes written before, as they are: ` name="value"` each, already escaped.
  TSvgElement& Markup(std::string_view attributes);
  std::string Empty();
  std::string Text(std::string_view text);

private:
  void Open(std::string_view name);

  std::string name_;
  std::string markup_;
};

/// The document: the header with size, view box and title at construction, then Add() for each
/// element, End() for the closing tag. Bytes go to the sink in pieces of some hundred kilobytes
/// (and all that is left at End), so a drawing of millions of elements never sits in memory,
/// and writing it takes few system calls.
class TSvgDocument {
public:
  using TSink = std::function<void(std::string_view)>;
  /// The title is written as text: a file name with markup stays a name.
  TSvgDocument(TSink sink, int64_t width, int64_t height, std::string_view title);
  void Add(std::string_view element);
  void End();

private:
  static constexpr size_t kPiece = size_t{1} << 18;

  TSink sink_;
  std::string pending_;
};

}  // namespace gozinto
