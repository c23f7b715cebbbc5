#include "graph/input_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "graph/error.h"
#include "graph/huge_pages.h"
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

// The characters of 0x80..0x9F; the five bytes Windows-1252 leaves undefined keep their
// C1 control code, so no byte is lost.
constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string DecodeWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    AppendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte);
  }
  return out;
}

// Advises the whole huge pages inside [memory, memory + bytes), memory that malloc handed
// out and that is not touched yet, to be backed by huge pages. Only a hint.
void AdviseHugePages(void* memory, size_t bytes) {
#ifdef MADV_HUGEPAGE
  const auto start = reinterpret_cast<uintptr_t>(memory);
  const uintptr_t first = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  const uintptr_t last = (start + bytes) & ~(kHugePageBytes - 1);
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)memory;
  (void)bytes;
#endif
}

}  // namespace

std::string ReadFileBytes(const std::string& fileName) {
  std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(fileName.c_str(), "rb"));
  if (!file) RaiseOpenError(fileName, errno);
  std::string bytes;
  // A regular file is read in one go into a string of its size, so a large file is neither
  // copied while the string grows nor held twice; reads go on as long as they bring bytes
  // (the file may have grown, and a pipe has no size).
  struct stat status {};
  if (fstat(fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    // Advised before its pages are first touched, a large text arrives in 2 MB pages: a
    // fault and a translation for every 4 KB of a file of hundreds of megabytes cost more
    // than reading it.
    bytes.reserve(static_cast<size_t>(status.st_size));
    if (bytes.capacity() >= 4 * kHugePageBytes) AdviseHugePages(bytes.data(), bytes.capacity());
    bytes.resize(static_cast<size_t>(status.st_size));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
  }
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

std::string DecodeText(std::string bytes, TTextEncoding encoding, bool* readAsUtf8) {
  if (readAsUtf8) *readAsUtf8 = false;
  switch (encoding) {
    case TTextEncoding::windows1252:
      return DecodeWindows1252(bytes);
    case TTextEncoding::utf8:
      if (readAsUtf8) *readAsUtf8 = true;
      return StartsWith(bytes, "\xEF\xBB\xBF") ? bytes.substr(3) : std::move(bytes);
    case TTextEncoding::automatic:
      break;
  }
  if (readAsUtf8) *readAsUtf8 = !StartsWith(bytes, "\xFF\xFE") && !StartsWith(bytes, "\xFE\xFF");
  return DecodeText(std::move(bytes));
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    int length = 0;
    uint32_t code = 0, min = 0;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F, min = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F, min = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07, min = 0x10000;
    else return false;
    if (i + length > text.size()) return false;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::string_view NextLine(std::string_view text, size_t start, size_t& next) {
  size_t i = start;
  const char* data = text.data();
  const size_t size = text.size();
  while (i < size && data[i] != '\n' && data[i] != '\r') ++i;
  next = i + ((i + 1 < size && data[i] == '\r' && data[i + 1] == '\n') ? 2 : 1);
  return text.substr(start, i - start);
}

namespace {

void SplitFieldsInto(std::string_view line, char separator, std::vector<std::string_view>& fields) {
  fields.clear();
  size_t start = 0;
  for (;;) {
    size_t end = line.find(separator, start);
    if (end == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return;
    }
    fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t start = 0, next = 0; start < text.size(); start = next) lines.push_back(NextLine(text, start, next));
  return lines;
}

std::vector<std::string_view> SplitFields(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  SplitFieldsInto(line, separator, fields);
  return fields;
}

namespace {

// The one walk over the lines both reading and checking take: `onEdge(fields, weight, line)`
// for every line with two fields or more (weight null without a quantity, line 0-based).
template <class TOnEdge>
TReadReport ForEachEdgeLine(std::string_view text, const TReadOptions& options, TOnEdge onEdge,
                            TReadWatch* watch = nullptr) {
  constexpr size_t kWatchEvery = 4096;
  TReadReport report;
  if (watch) watch->total = static_cast<int64_t>(text.size());
  std::vector<std::string_view> fields;
  size_t i = 0;
  for (size_t start = 0, next = 0; start < text.size(); start = next, ++i) {
    const std::string_view line = NextLine(text, start, next);
    if (i == 0 && options.skipFirstLine) continue;
    if (watch && i % kWatchEvery == 0) {
      if (watch->cancelled) throw EReadCancelled();
      watch->done = static_cast<int64_t>(start);
    }
    SplitFieldsInto(line, options.separator, fields);
    if (fields.size() < 2) {
      report.skippedLines.push_back(static_cast<int64_t>(i) + 1);
      if (report.skippedTexts.size() < kSkippedTextsKept) report.skippedTexts.emplace_back(line);
      continue;
    }
    float weight = 0;
    bool hasWeight = options.weights && fields.size() > 2 && !fields[2].empty();
    if (hasWeight && !ParseQuantity(fields[2], options.separator, weight))
      throw ELvlGraphError("Invalid weight \"" + std::string(fields[2]) + "\" in line " +
                           std::to_string(i + 1) + " of \"" + options.fileName + "\"");
    onEdge(fields, hasWeight ? &weight : nullptr, i);
  }
  report.lineCount = static_cast<int64_t>(i);
  return report;
}

}  // namespace

namespace {

// The number of lines of `text`, judged by the first 64 KB: their lines are taken to be as
// long on average as the rest.
size_t EstimateLines(std::string_view text) {
  constexpr size_t kSample = size_t{1} << 16;
  const std::string_view sample = text.substr(0, kSample);
  size_t breaks = 1;
  for (const char c : sample) breaks += c == '\n' || c == '\r';
  return sample.size() == text.size() ? breaks : text.size() / (sample.size() / breaks + 1);
}

}  // namespace

// GetEdge by captions for the lines of a text in order, while a second walk a few lines
// ahead hashes the captions coming up and fetches their index slots, then the nodes and
// the edge slot they lead to. A large graph's lookups land on random slots and nodes, each
// a trip to memory; started early, those trips overlap instead of following one another.
// The walk ahead only hints: what is created, and in which order, is what the lines say.
class TLineFeed {
public:
  TLineFeed(TLvlGraph& graph, std::string_view text, char separator)
      : graph_(graph), text_(text), separator_(separator) {
    // Sized for the text up front, the indexes are not rebuilt while they grow (each
    // rebuild visits every node or edge again at a random place), and the old and the new
    // table are never held at once. An edge per line, a node per two lines is what a bill
    // of materials has; a file that differs only grows the indexes later.
    const size_t lines = EstimateLines(text);
    graph_.edgeIndex_.Reserve(graph_.edgeIndex_.Size() + lines);
    graph_.captionIndex_.Reserve(graph_.captionIndex_.Size() + lines / 2);
  }

  // GetEdge(source, target, true) for line `line` (0-based); lines come in rising order.
  TLvlGraphEdge* Edge(size_t line, std::string_view source, std::string_view target) {
    while (aheadLine_ <= line + kSlotsAhead && aheadStart_ < text_.size()) Advance();
    const TAhead& ahead = ring_[line % kRing];
    const bool known = ahead.line == line;
    TLvlGraphNode* sourceNode =
        graph_.GetHashedNode(source, known ? ahead.source : TLvlGraph::CaptionHash(source), true);
    TLvlGraphNode* targetNode =
        graph_.GetHashedNode(target, known ? ahead.target : TLvlGraph::CaptionHash(target), true);
    return graph_.GetEdge(sourceNode, targetNode, true);
  }

private:
  static constexpr size_t kSlotsAhead = 16;
  static constexpr size_t kNodesAhead = 8;
  static constexpr size_t kRing = 32;
  static_assert(kSlotsAhead < kRing && kNodesAhead < kSlotsAhead);

  struct TAhead {
    size_t line = SIZE_MAX;
    uint64_t source = 0;
    uint64_t target = 0;
  };

  void Advance() {
    size_t next = 0;
    const std::string_view text = NextLine(text_, aheadStart_, next);
    aheadStart_ = next;
    TAhead& ahead = ring_[aheadLine_ % kRing];
    ahead.line = SIZE_MAX;
    const size_t first = text.find(separator_);
    if (first != std::string_view::npos) {
      const size_t second = text.find(separator_, first + 1);
      const std::string_view source =
          text.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
      ahead = {aheadLine_, TLvlGraph::CaptionHash(source), TLvlGraph::CaptionHash(text.substr(0, first))};
      graph_.PrefetchCaption(ahead.source);
      graph_.PrefetchCaption(ahead.target);
    }
    if (aheadLine_ >= kSlotsAhead - kNodesAhead) {
      const size_t line = aheadLine_ - (kSlotsAhead - kNodesAhead);
      const TAhead& nearer = ring_[line % kRing];
      if (nearer.line == line) {
        const TLvlGraphNode* source = graph_.GuessNode(nearer.source);
        const TLvlGraphNode* target = graph_.GuessNode(nearer.target);
        if (source) __builtin_prefetch(source);
        if (target) __builtin_prefetch(target);
        if (source && target) graph_.PrefetchEdge(source, target);
      }
    }
    ++aheadLine_;
  }

  TLvlGraph& graph_;
  std::string_view text_;
  char separator_;
  size_t aheadStart_ = 0;
  size_t aheadLine_ = 0;
  TAhead ring_[kRing];
};

namespace {

TReadReport ReadEdgesWatched(TLvlGraph& graph, std::string_view text, const TReadOptions& options,
                             TReadWatch* watch, const TLineEdgeHook& onLine = {}) {
  TLineFeed feed(graph, text, options.separator);
  return ForEachEdgeLine(
      text, options,
      [&](const std::vector<std::string_view>& fields, const float* weight, size_t line) {
        TLvlGraphEdge* edge = feed.Edge(line, fields[1], fields[0]);
        if (weight) edge->SetWeight(*weight);
        if (onLine) onLine(*edge, fields.size() > 2 ? fields[2] : std::string_view(), line);
      },
      watch);
}

}  // namespace

TReadReport ReadEdges(TLvlGraph& graph, std::string_view text, const TReadOptions& options) {
  return ReadEdgesWatched(graph, text, options, nullptr);
}

TCheckedText CheckGraphFile(const std::string& fileName, TReadOptions options, TReadWatch* watch) {
  TCheckedText checked;
  checked.text = DecodeText(ReadFileBytes(fileName), options.encoding, &checked.readAsUtf8);
  options.fileName = fileName;
  ForEachEdgeLine(checked.text, options, [](const std::vector<std::string_view>&, const float*, size_t) {}, watch);
  return checked;
}

TReadReport ReadCheckedText(TLvlGraph& graph, const TCheckedText& checked, const TReadOptions& options,
                            TReadWatch* watch, const TLineEdgeHook& onLine) {
  TReadReport report = ReadEdgesWatched(graph, checked.text, options, watch, onLine);
  report.notices = FindReadNotices(graph, checked.text, options);
  report.notices.notUtf8 = checked.readAsUtf8 && !IsValidUtf8(checked.text);
  return report;
}

TReadReport ReadGraphBytes(TLvlGraph& graph, std::string bytes, const TReadOptions& options) {
  TCheckedText text;
  text.text = DecodeText(std::move(bytes), options.encoding, &text.readAsUtf8);
  return ReadCheckedText(graph, text, options);
}

TReadReport ReadGraphFile(TLvlGraph& graph, const std::string& fileName, TReadOptions options) {
  std::string bytes = ReadFileBytes(fileName);
  options.fileName = fileName;
  return ReadGraphBytes(graph, std::move(bytes), options);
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
