#pragma once
/// @file
/// Stored settings: the published properties of an object (the control, its styles, a main
/// window) as a JSON object, keyed by property name. Enumerations are stored by name, sets
/// as arrays of names, sub-objects (NodeStyle, EdgeStyle) as nested objects.
///
///     {"Options": ["lgoAutoLayout", "lgoHighLevels"], "Color": 16777215,
///      "NodeStyle": {"CaptionScale": 1, "Width": 20}, "EdgeStyle": {"SplitMode": "lgesSeparate"}}

#include <QJsonObject>

class QObject;

namespace gozinto {

class TCustomLvlGraphControl;

/// Sets the properties in their declaration order (the stored order), then the settings of
/// the child objects named by the remaining keys (a window's controls). An unknown name raises
/// ELvlGraphError naming the class and the property before anything is set; a value of the
/// wrong kind raises when its turn comes, the properties before it staying set.
void ApplyStoredProperties(QObject& object, const QJsonObject& settings);

/// ApplyStoredProperties while the control reports itself as loading (so that, for example,
/// setting Coloring to lgncRGB colours nothing until the next layout).
void ApplyStoredSettings(TCustomLvlGraphControl& control, const QJsonObject& settings);

/// The properties that differ from those of `defaults`, an object of the same class in its
/// initial state, plus those its class always stores (class info "StoredAlways"), as JSON
/// text with the keys in declaration order.
QByteArray WriteStoredProperties(const QObject& object, const QObject& defaults);

/// WriteStoredProperties against a new control.
QByteArray WriteStoredSettings(const TCustomLvlGraphControl& control);

}  // namespace gozinto
