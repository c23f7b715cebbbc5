/*
 * Checks that settings written as JSON text come back the same when applied to another control,
 * and that bad input is refused by name. The writer leaves out values that equal their defaults,
 * apart from two it stores regardless, so the expected texts also pin defaults and property order.
 * Applying settings puts the control in a loading state, which must be over afterwards, even on
 * failure.
 */
#include "control/stored_settings.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "control_fixture.h"
#include "test_support.h"

namespace gozinto {
namespace {

// Text that is not valid JSON yields an empty object here, so a typo in a literal shows up as
// settings that were never applied.
QJsonObject Parse(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }

TEST(StoredSettingsTest, AFreshControlStoresOnlyTheAlwaysStoredValues) {
  TLvlGraphControl control;
  EXPECT_EQ(WriteStoredSettings(control), R"({"NodeStyle":{"DefaultImageIndex":-1,"Coloring":"lgncRGB"}})");
}

TEST(StoredSettingsTest, WriterEmitsChangesInStoredOrderAndReaderRestoresThem) {
  TLvlGraphControl control;
  // Options are stored as the full list of set flags, not as a difference from the defaults.
  control.SetOptions(DefaultLvlGraphCtrlOptions() | lgoHighLevels);
  control.SetColor(0x123456);
  control.NodeStyle()->SetWidth(20);
  control.NodeStyle()->SetCaptionScale(1);
  control.NodeStyle()->SetGapTop(2);
  control.NodeStyle()->SetColoring(lgncNone);
  control.EdgeStyle()->SetSplitMode(lgesSeparate);
  // Colours are stored as decimal numbers: 0xABCDEF becomes 11259375.
  control.EdgeStyle()->SetBackColor(0xABCDEF);
  const QByteArray text = WriteStoredSettings(control);
  EXPECT_EQ(text,
            R"({"NodeStyle":{"CaptionScale":1,"GapTop":2,"Width":20,"DefaultImageIndex":-1,"Coloring":"lgncNone"},)"
            R"("EdgeStyle":{"SplitMode":"lgesSeparate","BackColor":11259375},)"
            R"("Options":["lgoAutoLayout","lgoHighLevels","lgoHighlightNodeUnderMouse","lgoHighlightEdgeNearMouse",)"
            R"("lgoMouseSelects"],"Color":1193046})");

  TLvlGraphControl restored;
  ApplyStoredSettings(restored, Parse(text));
  EXPECT_EQ(WriteStoredSettings(restored), text);
  EXPECT_TRUE(restored.NodeStyle()->Equals(control.NodeStyle()));
  EXPECT_TRUE(restored.EdgeStyle()->Equals(control.EdgeStyle()));
  EXPECT_EQ(restored.Options(), control.Options());
  EXPECT_FALSE(restored.IsLoading());
}

TEST(StoredSettingsTest, CaptionScaleIsReadAsASingleFloat) {
  TLvlGraphControl control;
  control.NodeStyle()->SetCaptionScale(1);
  ApplyStoredSettings(control, Parse(R"({"NodeStyle":{"CaptionScale":0.7}})"));
  // JSON gives 0.7 as a double; the nearest single float has the bits 0x3F333333. It equals the
  // default, so the write below leaves CaptionScale out.
  EXPECT_EQ(std::bit_cast<uint32_t>(control.NodeStyle()->CaptionScale()), 0x3F333333u);
  EXPECT_EQ(WriteStoredSettings(control), R"({"NodeStyle":{"DefaultImageIndex":-1,"Coloring":"lgncRGB"}})");
}

TEST(StoredSettingsTest, ColoringWhileLoadingColoursNothing) {
  TLvlGraphControl control;
  control.NodeStyle()->SetColoring(lgncNone);
  ReadEdges(*control.Graph(), "b;a");
  bool loadingSeen = false;
  // Installed after the edges are read, so it records only invalidations caused by applying the
  // settings.
  control.Graph()->OnInvalidate = [&](TLvlGraph*) { loadingSeen = true; };
  ApplyStoredSettings(control, Parse(R"({"NodeStyle":{"Coloring":"lgncRGB"}})"));
  EXPECT_EQ(control.NodeStyle()->Coloring(), lgncRGB);
  EXPECT_EQ(control.Graph()->Nodes(0)->Color(), TColor16{});
  EXPECT_FALSE(loadingSeen);
}

TEST(StoredSettingsTest, BadSettingsNameTheProperty) {
  struct Case {
    const char* json;
    const char* message;
  };
  // The message names the class that owns the property: a bad Width belongs to the node style, a
  // NodeStyle that is no object to the control. Width must be whole and fit a signed 32-bit
  // integer, which 3000000000 does not.
  const Case cases[] = {
      {R"({"Colour":1})", "Stored settings of TLvlGraphControl: property \"Colour\": unknown property"},
      {R"({"objectName":"x"})", "Stored settings of TLvlGraphControl: property \"objectName\": unknown property"},
      {R"({"NodeStyle":{"Width":"wide"}})", "Stored settings of TLvlGraphNodeStyle: property \"Width\": invalid value"},
      {R"({"NodeStyle":{"Width":1.5}})", "Stored settings of TLvlGraphNodeStyle: property \"Width\": invalid value"},
      {R"({"NodeStyle":{"Width":3000000000}})", "Stored settings of TLvlGraphNodeStyle: property \"Width\": invalid value"},
      {R"({"NodeStyle":{"Shape":"lgnsHexagon"}})", "Stored settings of TLvlGraphNodeStyle: property \"Shape\": invalid value"},
      {R"({"EdgeStyle":{"SplitMode":2}})", "Stored settings of TLvlGraphEdgeStyle: property \"SplitMode\": invalid value"},
      {R"({"Options":["lgoEverything"]})", "Stored settings of TLvlGraphControl: property \"Options\": invalid value"},
      {R"({"NodeStyle":5})", "Stored settings of TLvlGraphControl: property \"NodeStyle\": expected an object"},
      {R"({"Color":-1})", "Stored settings of TLvlGraphControl: property \"Color\": invalid value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    TLvlGraphControl control;
    EXPECT_EQ(test::ErrorOf([&] { ApplyStoredSettings(control, Parse(c.json)); }), "raised: \"" + std::string(c.message) + "\"");
    EXPECT_FALSE(control.IsLoading());
    // Qt's setProperty adds a dynamic property for an unknown name, so a refused key must not
    // leave one behind.
    EXPECT_EQ(control.dynamicPropertyNames().size(), 0);
  }
}

}  // namespace
}  // namespace gozinto
