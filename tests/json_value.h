/*
 * Parses JSON by recursive descent into a tree of TJsonValue. Parse builds a reader over the text,
 * takes one value and refuses whatever follows it except white space. Value picks the kind from
 * the next character and calls itself for members and elements, so nesting depth costs stack. The
 * steps share the cursor pos_, which only moves forward.
 */
#pragma once
// A small JSON reader for the tests' reference files: objects, arrays, numbers, strings
// (escapes decoded to UTF-8), true, false, null. Raises std::runtime_error on bad input.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gozinto::test {

// Only the member that fits kind is filled; the others keep their defaults. The accessors do not
// look at kind, so size() of an object is 0 and looking up a name in an array raises.
struct TJsonValue {
  enum TKind { kNull, kBool, kNumber, kString, kArray, kObject };
  TKind kind = kNull;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<TJsonValue> items;
  // In text order with duplicates kept. Lookup returns the first match, so {"a":1,"a":2} gives 1
  // for a.
  std::vector<std::pair<std::string, TJsonValue>> fields;

  const TJsonValue& operator[](std::string_view key) const {
    for (const auto& [name, value] : fields)
      if (name == key) return value;
    throw std::runtime_error("no field " + std::string(key));
  }
  const TJsonValue& operator[](size_t index) const { return items.at(index); }
  size_t size() const { return items.size(); }
};

class TJsonReader {
public:
  static TJsonValue Parse(std::string_view text) {
    TJsonReader reader(text);
    TJsonValue value = reader.Value();
    reader.Space();
    if (reader.pos_ != text.size()) reader.Fail("trailing text");
    return value;
  }

private:
  explicit TJsonReader(std::string_view text) : text_(text) {}

  [[noreturn]] void Fail(const char* what) const {
    throw std::runtime_error(std::string("JSON: ") + what + " at " + std::to_string(pos_));
  }
  void Space() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\t'))
      ++pos_;
  }
  // Skips white space but does not take the character it returns, so a plain ++pos_ afterwards
  // consumes exactly that one.
  char Peek() {
    Space();
    if (pos_ >= text_.size()) Fail("unexpected end");
    return text_[pos_];
  }
  void Expect(char c) {
    if (Peek() != c) Fail("unexpected character");
    ++pos_;
  }
  bool Word(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  TJsonValue Value() {
    TJsonValue value;
    const char c = Peek();
    if (c == '{') {
      value.kind = TJsonValue::kObject;
      ++pos_;
      // Handled before the loop, which demands at least one member. After a comma it demands
      // another, so {"a":1,} fails in String.
      if (Peek() == '}') return ++pos_, value;
      do {
        std::string name = String();
        Expect(':');
        value.fields.emplace_back(std::move(name), Value());
      } while (Peek() == ',' && ++pos_);
      Expect('}');
    } else if (c == '[') {
      value.kind = TJsonValue::kArray;
      ++pos_;
      if (Peek() == ']') return ++pos_, value;
      do value.items.push_back(Value());
      while (Peek() == ',' && ++pos_);
      Expect(']');
    } else if (c == '"') {
      value.kind = TJsonValue::kString;
      value.text = String();
    } else if (Word("true")) {
      value.kind = TJsonValue::kBool;
      value.boolean = true;
    } else if (Word("false")) {
      value.kind = TJsonValue::kBool;
    } else if (!Word("null")) {
      value.kind = TJsonValue::kNumber;
      size_t used = 0;
      // stod needs a std::string, so a short piece is copied rather than the whole rest. used
      // tells how much of it was the number: 4 characters in "12.5, 3".
      value.number = std::stod(std::string(text_.substr(pos_, 40)), &used);
      pos_ += used;
    }
    return value;
  }

  uint32_t Hex4() {
    if (pos_ + 4 > text_.size()) Fail("short escape");
    const uint32_t code = static_cast<uint32_t>(std::stoul(std::string(text_.substr(pos_, 4)), nullptr, 16));
    pos_ += 4;
    return code;
  }

  // For example 0xE9 takes two bytes: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
  static void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  std::string String() {
    Expect('"');
    std::string out;
    // Reads text_ directly, because Peek would drop white space that belongs to the string.
    while (true) {
      if (pos_ >= text_.size()) Fail("unterminated string");
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) Fail("unterminated escape");
      const char e = text_[pos_++];
      switch (e) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t code = Hex4();
          if (code >= 0xD800 && code < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
            pos_ += 2;
            const uint32_t low = Hex4();
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(out, code);
          break;
        }
        // Quote, backslash and slash stand for themselves.
        default: out += e;
      }
    }
  }

  std::string_view text_;
  // Index of the next unread character. It stays at or below text_.size(), since substr raises
  // beyond that.
  size_t pos_ = 0;
};

}  // namespace gozinto::test
