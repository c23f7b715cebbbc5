#include "graph/input_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "graph/error.h"
#include "graph/node.h"
#include "graph/edge.h"

namespace gozinto {

namespace {

struct TFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void RaiseOpenError(const std::string& fileName, int error) {
  throw ELvlGraphError("Unable to open file \"" + fileName + "\": " + std::strerror(error));
}

void AppendUtf8(std::string& out, uint32_t code) {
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

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  constexpr uint32_t kReplacement = 0xFFFD;
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  auto unit = [&](size_t i) {
    auto b0 = static_cast<unsigned char>(bytes[i]);
    auto b1 = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? static_cast<uint32_t>(b0 << 8 | b1) : static_cast<uint32_t>(b1 << 8 | b0);
  };
  size_t i = 0;
  while (i + 1 < bytes.size()) {
    uint32_t first = unit(i);
    i += 2;
    if (first >= 0xD800 && first <= 0xDBFF) {
      if (i + 1 < bytes.size()) {
        uint32_t second = unit(i);
        if (second >= 0xDC00 && second <= 0xDFFF) {
          i += 2;
          AppendUtf8(out, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
          continue;
        }
      }
      AppendUtf8(out, kReplacement);
    } else if (first >= 0xDC00 && first <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, first);
    }
  }
  if (i < bytes.size()) AppendUtf8(out, kReplacement);
  return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A finite, non-negative decimal number with '.' as separator, at most 1e9.
bool ParseWeight(std::string_view text, float& weight) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (!std::isfinite(value) || value < 0 || value > 1e9) return false;
  weight = static_cast<float>(value);
  return true;
}

}  // namespace

std::string ReadFileBytes(const std::string& fileName) {
  std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(fileName.c_str(), "rb"));
  if (!file) RaiseOpenError(fileName, errno);
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    bytes.append(buffer, got);
    if (got < sizeof buffer) break;
  }
  // A directory opens on some systems and fails only when read.
  if (std::ferror(file.get())) RaiseOpenError(fileName, errno ? errno : EIO);
  return bytes;
}

std::string DecodeText(std::string bytes) {
  std::string_view view(bytes);
  if (StartsWith(view, "\xEF\xBB\xBF")) return bytes.substr(3);
  if (StartsWith(view, "\xFF\xFE")) return DecodeUtf16(view.substr(2), false);
  if (StartsWith(view, "\xFE\xFF")) return DecodeUtf16(view.substr(2), true);
  return bytes;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.push_back(text.substr(start, i - start));
    i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string_view> SplitFields(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    size_t end = line.find(separator, start);
    if (end == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
}

TReadReport ReadEdges(TLvlGraph& graph, std::string_view text, const TReadOptions& options) {
  TReadReport report;
  const std::vector<std::string_view> lines = SplitLines(text);
  report.lineCount = static_cast<int64_t>(lines.size());
  std::vector<std::string_view> fields;
  for (size_t i = 0; i < lines.size(); ++i) {
    fields = SplitFields(lines[i]);
    if (fields.size() < 2) {
      report.skippedLines.push_back(static_cast<int64_t>(i) + 1);
      continue;
    }
    float weight = 0;
    bool hasWeight = options.weights && fields.size() > 2 && !fields[2].empty();
    if (hasWeight && !ParseWeight(fields[2], weight))
      throw ELvlGraphError("Invalid weight \"" + std::string(fields[2]) + "\" in line " +
                           std::to_string(i + 1) + " of \"" + options.fileName + "\"");
    TLvlGraphEdge* edge = graph.GetEdge(fields[1], fields[0], true);
    if (hasWeight) edge->SetWeight(weight);
  }
  return report;
}

TReadReport ReadGraphFile(TLvlGraph& graph, const std::string& fileName, TReadOptions options) {
  const std::string text = DecodeText(ReadFileBytes(fileName));
  options.fileName = fileName;
  return ReadEdges(graph, text, options);
}

void ColorNodesByRole(TLvlGraph& graph) {
  for (int32_t i = 0; i < graph.NodeCount(); ++i) {
    TLvlGraphNode* node = graph.Nodes(i);
    const bool hasIn = node->InEdgeCount() > 0;
    const bool hasOut = node->OutEdgeCount() > 0;
    TGraphicsColor color = hasIn ? (hasOut ? clBlue : clGreen) : clYellow;
    node->SetColor(ToColor16(color));
  }
}

}  // namespace gozinto
