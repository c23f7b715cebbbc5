/*
 * Builds SVG markup by appending to strings. An element starts with its opening tag, takes
 * attributes in call order and gives its string away when closed, so it cannot be used afterwards.
 * The document gathers finished elements behind its header and passes them to the sink in pieces.
 */
#include "tools/svg_document.h"

#include <utility>

#include "tools/output_text.h"

namespace gozinto {

TSvgElement::TSvgElement(std::string_view name) : name_(name) {
  markup_.reserve(256);
  markup_ += '<';
  markup_ += name;
}

TSvgElement::TSvgElement(std::string_view name, std::string buffer) : name_(name), markup_(std::move(buffer)) {
  // Clearing a moved-in string keeps its capacity in practice, which is what makes handing a
  // buffer back worthwhile.
  markup_.clear();
  markup_ += '<';
  markup_ += name;
}

TSvgElement& TSvgElement::Attribute(std::string_view name, std::string_view value) {
  Open(name);
  AppendXmlText(markup_, value);
  markup_ += '"';
  return *this;
}

TSvgElement& TSvgElement::Attribute(std::string_view name, double value) {
  Open(name);
  AppendExactNumber(markup_, value);
  markup_ += '"';
  return *this;
}

TSvgElement& TSvgElement::Markup(std::string_view attributes) {
  markup_ += attributes;
  return *this;
}

void TSvgElement::Open(std::string_view name) {
  markup_ += ' ';
  markup_ += name;
  markup_ += "=\"";
}

std::string TSvgElement::Empty() {
  markup_ += "/>\n";
  return std::move(markup_);
}

std::string TSvgElement::Text(std::string_view text) {
  markup_ += '>';
  AppendXmlText(markup_, text);
  markup_ += "</";
  markup_ += name_;
  markup_ += ">\n";
  return std::move(markup_);
}

TSvgDocument::TSvgDocument(TSink sink, int64_t width, int64_t height, std::string_view title)
    : sink_(std::move(sink)) {
  pending_.reserve(kPiece + 4096);
  const std::string w = std::to_string(width), h = std::to_string(height);
  // Width 800 and height 600 give the view box "0 0 800 600", so one user unit is one pixel.
  pending_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
             "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" width=\"" +
             w + "px\" height=\"" + h + "px\" viewBox=\"0 0 " + w + " " + h + "\">\n" +
             TSvgElement("title").Text(title);
}

void TSvgDocument::Add(std::string_view element) {
  pending_ += element;
  // The buffer keeps its memory from piece to piece.
  if (pending_.size() >= kPiece) {
    sink_(pending_);
    pending_.clear();
  }
}

// Must be called once, after the last Add: destroying the document does not send the remaining
// bytes.
void TSvgDocument::End() {
  pending_ += "</svg>\n";
  sink_(pending_);
  pending_.clear();
  pending_.shrink_to_fit();
}

}  // namespace gozinto
