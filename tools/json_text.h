#pragma once
// JSON written by appending to a buffer: at a million nodes, temporaries per number cost more
// than the layout. Either into a text of the caller's, or into a buffer of its own that is
// handed to a sink a megabyte at a time, so that hundreds of megabytes never sit in memory.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tools/output_text.h"

namespace gozinto {

class TJsonText {
public:
  using TSink = std::function<void(std::string_view)>;
  /// Appends to `text`; Mark, Flush and Pass are not for this kind.
  explicit TJsonText(std::string& text) : out_(text) {}
  /// Appends to a buffer of its own, handed to `sink` in pieces. With `escapeLessThan` every
  /// '<' reaches the sink as "\u003c": in JSON it can only stand inside a string, where that
  /// reads back as the same text, and data inside an HTML element then cannot close it.
  explicit TJsonText(const TSink& sink, bool escapeLessThan = false)
      : sink_(&sink), escapeLessThan_(escapeLessThan), out_(own_) {
    own_.reserve(kPiece + 4096);
  }
  TJsonText(const TJsonText&) = delete;
  TJsonText& operator=(const TJsonText&) = delete;

  /// Hands on what is written when it fills a piece (Flush: whatever it holds).
  void Mark() {
    if (out_.size() >= kPiece) Flush();
  }
  void Flush() {
    if (!out_.empty()) HandOn(out_);
    out_.clear();
  }
  /// A piece written elsewhere: joined to what is held while they fit a piece together,
  /// otherwise handed on by itself (a small text goes out in one piece).
  void Pass(std::string_view piece) {
    if (out_.size() + piece.size() <= kPiece) {
      out_ += piece;
      return;
    }
    Flush();
    HandOn(piece);
  }

  TJsonText& operator<<(std::string_view text) {
    out_ += text;
    return *this;
  }
  // Without it a literal would pick the bool overload.
  TJsonText& operator<<(const char* text) { return *this << std::string_view(text); }
  TJsonText& operator<<(char c) {
    out_ += c;
    return *this;
  }
  TJsonText& operator<<(int64_t value) {
    char text[24];
    out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
    return *this;
  }
  TJsonText& operator<<(int32_t value) { return *this << int64_t{value}; }
  TJsonText& operator<<(uint16_t value) { return *this << int64_t{value}; }
  TJsonText& operator<<(bool value) { return *this << (value ? "true" : "false"); }
  /// A single-precision value printed as the double that holds it, shortest form; JSON has
  /// no infinity or NaN.
  TJsonText& Number(double value) {
    if (!std::isfinite(value)) return *this << "null";
    // Most weights are small whole numbers, whose shortest form is their digits (up to four
    // digits the fixed form is shorter than any exponent form); integers print faster.
    if (value > -10000 && value < 10000 && value == std::trunc(value) && !std::signbit(value))
      return *this << static_cast<int64_t>(value);
    char text[40];
    out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
    return *this;
  }
  /// The text as a JSON string, quoted and escaped.
  TJsonText& String(std::string_view text) {
    AppendJsonString(out_, text);
    return *this;
  }

private:
  static constexpr size_t kPiece = size_t{1} << 20;

  void HandOn(std::string_view text) const {
    if (!escapeLessThan_) {
      (*sink_)(text);
      return;
    }
    size_t copied = 0;
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
      (*sink_)(text.substr(copied, at - copied));
      (*sink_)("\\u003c");
      copied = at + 1;
    }
    (*sink_)(text.substr(copied));
  }

  const TSink* sink_ = nullptr;
  bool escapeLessThan_ = false;
  std::string own_;
  std::string& out_;
};

}  // namespace gozinto
