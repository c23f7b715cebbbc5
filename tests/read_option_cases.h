#pragma once
// The reading options as both programs take them on the command line: the same bytes and
// arguments must give the same graph in the viewer and in gozinto-export.

#include <QByteArray>
#include <QStringList>

namespace gozinto::test {

struct TReadOptionCase {
  const char* name;
  QByteArray bytes;
  QStringList args;
  // Out-edges in node order, "source->target" (as DescribeEdges), ';'-free for clarity.
  const char* edges;
};

inline const TReadOptionCase kReadOptionCases[] = {
    {"default", "Car;Wheel\nCar;Axle\n", {}, "Wheel->Car Axle->Car"},
    {"comma separator", "Car,Wheel\nCar,Axle\n", {"--separator", ","}, "Wheel->Car Axle->Car"},
    {"tab separator", "Car\tWheel\n", {"--separator", "tab"}, "Wheel->Car"},
    {"header row", "Assembly;Part;Qty\nCar;Wheel;4\n", {"--skip-first-line", "--weights"}, "Wheel->Car"},
    {"windows-1252", "Fahrrad;\xC4rmel\n", {"--encoding", "windows-1252"}, "\xC3\x84rmel->Fahrrad"},
    {"spreadsheet quantities", "Car;Wheel; +2,5 \nCar;Axle;+1\n", {"--weights"}, "Wheel->Car Axle->Car"},
    {"options after the file", "A|B\n", {"@FILE", "--separator", "|"}, "B->A"},
};

}  // namespace gozinto::test
