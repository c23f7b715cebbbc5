/*
 * Turns a file of edge lines into edges of a graph in three stages: raw bytes, decoded UTF-8 text,
 * then lines handed to FeedEdgeLines. ReadGraphFile runs them in one go, while CheckGraphFile
 * stops after decoding and walks the lines only for their errors, so that ReadCheckedText can fill
 * a graph later from the same text. The flag readAsUtf8 travels with the text and decides whether
 * its validity is reported. Lines and fields are views, so the text must outlive them.
 */
#include "graph/input_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "graph/edge_line_walk.h"
#include "graph/error.h"
#include "graph/huge_pages.h"
#include "graph/line_feed.h"
#include "graph/node.h"

namespace gozinto {

namespace {

// unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose.
struct TFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The error number comes in as a value because building the message may itself change errno.
[[noreturn]] void RaiseOpenError(const std::string& fileName, int error) {
  throw ELvlGraphError("Unable to open file \"" + fileName + "\": " + std::strerror(error));
}

// Picks the shortest form for the code: 0x20AC is below 0x10000 and becomes E2 82 AC. Surrogates
// and values past 0x10FFFF are not checked here, so callers must keep them out.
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

// Expects the byte-order mark to be gone already, since it would otherwise be decoded as a
// character.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  constexpr uint32_t kReplacement = 0xFFFD;
  std::string out;
  // Two bytes of input give at most three of output, and a surrogate pair gives four for four;
  // only a lone last byte can exceed this reserve.
  out.reserve(bytes.size() + bytes.size() / 2);
  // Reads the bytes at i and i + 1, so every call needs i + 1 < bytes.size() checked first.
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
          // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          AppendUtf8(out, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
          continue;
        }
      }
      // The unit after an unpaired high surrogate is not consumed but decoded in its own right:
      // D800 0041 gives U+FFFD and then "A".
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
    // Only 0x80..0x9F need the table; from 0xA0 on the byte equals its code point, so E9 becomes
    // C3 A9.
    AppendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte);
  }
  return out;
}

// Advises the whole huge pages inside [memory, memory + bytes), memory that malloc handed
// out and that is not touched yet, to be backed by huge pages. Only a hint.
void AdviseHugePages(void* memory, size_t bytes) {
#ifdef MADV_HUGEPAGE
  const auto start = reinterpret_cast<uintptr_t>(memory);
  // The start is rounded up and the end down, so no page shared with other memory is advised: 6 MB
  // from 0x300000 give 0x400000 to 0x800000. The mask works because the page size is a power of
  // two.
  const uintptr_t first = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  const uintptr_t last = (start + bytes) & ~(kHugePageBytes - 1);
  // A block without one whole huge page leaves first at or past last, and the unsigned difference
  // would then be zero or wrap around.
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
    // Filling with zeros touches the pages, which is why the advice stands between reserve and
    // resize.
    bytes.resize(static_cast<size_t>(status.st_size));
    // Cuts the string to what was really read, so a file that shrank meanwhile leaves no tail of
    // zeros.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
  }
  char buffer[1 << 16];
  for (;;) {
    size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    bytes.append(buffer, got);
    // A short count means the end or an error; ferror below tells the two apart.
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
  // Set first so that the Windows-1252 return leaves it false.
  if (readAsUtf8) *readAsUtf8 = false;
  switch (encoding) {
    case TTextEncoding::windows1252:
      return DecodeWindows1252(bytes);
    case TTextEncoding::utf8:
      if (readAsUtf8) *readAsUtf8 = true;
      // The explicit move matters: as an operand of ?: the parameter would be copied, not moved.
      return StartsWith(bytes, "\xEF\xBB\xBF") ? bytes.substr(3) : std::move(bytes);
    case TTextEncoding::automatic:
      break;
  }
  // Must look at the marks before the bytes are moved away in the next statement.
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
    // C0 and C1 could start only overlong forms, and F5 upwards only values past U+10FFFF, so they
    // are no lead bytes. `min` is the smallest code that needs this length.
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
    // Catches what the lead byte lets through: E0 80 80 decodes to 0, below 0x800, and ED A0 80 to
    // the surrogate D800.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// `start` may be at most text.size(), otherwise substr throws. For "a\r\nb" the first call returns
// "a" with next 3, the second "b" with next 5, past the size of 4, which ends the loop in
// SplitLines.
std::string_view NextLine(std::string_view text, size_t start, size_t& next) {
  size_t i = start;
  const char* data = text.data();
  const size_t size = text.size();
  while (i < size && data[i] != '\n' && data[i] != '\r') ++i;
  next = i + ((i + 1 < size && data[i] == '\r' && data[i + 1] == '\n') ? 2 : 1);
  return text.substr(start, i - start);
}

// Yields at least one field: an empty line gives one empty field, and "a;" gives "a" and an empty
// one. Clearing keeps the vector's capacity, so a caller that reuses it line after line saves
// allocations.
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

// An empty line in the middle counts: "a\n\nb\n" gives "a", "" and "b".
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

// Splitting the lines on a worker pays only for a text of many lines.
TLineSplitting SplittingFor(std::string_view text) {
  return text.size() >= kWorkerSplitFrom ? TLineSplitting::onWorker : TLineSplitting::here;
}

}  // namespace

TReadReport ReadEdges(TLvlGraph& graph, std::string_view text, const TReadOptions& options) {
  return FeedEdgeLines(graph, text, options, nullptr, {}, SplittingFor(text));
}

TCheckedText CheckGraphFile(const std::string& fileName, TReadOptions options, TReadWatch* watch) {
  TCheckedText checked;
  checked.text = DecodeText(ReadFileBytes(fileName), options.encoding, &checked.readAsUtf8);
  options.fileName = fileName;
  // Counted on the decoded text, whose length can differ from the file's, because progress is
  // given as positions in that text.
  if (watch) watch->total = static_cast<int64_t>(checked.text.size());
  // The visitor does nothing; the walk runs for the errors it raises and for the checkpoints.
  ForEachEdgeLine(
      checked.text, options, [](const std::vector<std::string_view>&, const float*, size_t) {},
      [watch](size_t start) { PassCheckpoint(watch, start); });
  return checked;
}

// `options` should be those given to CheckGraphFile, or the lines may be read differently from how
// they were checked. The file name set there stays in that function's own copy.
TReadReport ReadCheckedText(TLvlGraph& graph, const TCheckedText& checked, const TReadOptions& options,
                            TReadWatch* watch, const TLineEdgeHook& onLine) {
  // Stays true for converted text, for which no pointer is passed, so notUtf8 is then false.
  bool validUtf8 = true;
  TReadReport report = FeedEdgeLines(graph, checked.text, options, watch, onLine, SplittingFor(checked.text),
                                     checked.readAsUtf8 ? &validUtf8 : nullptr);
  // Runs after the edges are in, since it looks at the filled graph. It replaces the notices as a
  // whole, so notUtf8 has to be set afterwards.
  report.notices = FindReadNotices(graph, checked.text, options);
  report.notices.notUtf8 = !validUtf8;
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

// A node without any edges also turns yellow, as out-edges are looked at only when there are
// in-edges. Any colour set before is overwritten.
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
