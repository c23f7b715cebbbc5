/*
 * Converts between an object's Qt properties and JSON, driven by the meta-object, so a newly
 * declared property of a supported type needs no code here. Reading checks the keys of an object,
 * writes its properties in declaration order, descending into sub-objects on the way, and then
 * turns to its child objects. Writing walks the same property range and compares each value with
 * that of a default object, leaving out what is equal. Both directions must agree on the JSON form
 * of each type, so ValueFromJson and ValueToJson change together.
 */
#include "control/stored_settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>
#include <charconv>
#include <cmath>

#include "control/lvl_graph_control.h"
#include "graph/error.h"

namespace gozinto {

namespace {

QString ClassName(const QObject& object) {
  const QString name = QString::fromLatin1(object.metaObject()->className());
  // Without a colon lastIndexOf gives -1 and the whole name stays; "gozinto::TLvlGraphControl" is
  // cut from index 9.
  return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

[[noreturn]] void RaiseInvalid(const QObject& object, const QString& property, const QString& why) {
  throw ELvlGraphError(
      QStringLiteral("Stored settings of %1: property \"%2\": %3").arg(ClassName(object), property, why).toStdString());
}

// Null both for a property of another type and for an object pointer that is null, so callers
// treat the two alike, as a plain value.
QObject* SubObject(const QObject& object, const QMetaProperty& property) {
  const QVariant value = property.read(&object);
  return value.metaType().flags().testFlag(QMetaType::PointerToQObject) ? value.value<QObject*>() : nullptr;
}

QVariant EnumFromJson(const QMetaProperty& property, const QJsonValue& value, bool& ok) {
  const QMetaEnum enumerator = property.enumerator();
  ok = false;
  if (enumerator.isFlag()) {
    if (!value.isArray()) return {};
    int flags = 0;
    for (const QJsonValue& name : value.toArray()) {
      const int bit = enumerator.keyToValue(name.toString().toLatin1().constData(), &ok);
      if (!ok) return {};
      flags |= bit;
    }
    // An empty array never enters the loop and is the valid empty set, so ok, still false from
    // above, has to be raised here.
    ok = true;
    return QVariant(flags);
  }
  if (!value.isString()) return {};
  const int number = enumerator.keyToValue(value.toString().toLatin1().constData(), &ok);
  return ok ? QVariant(number) : QVariant();
}

// A JSON value converted to the property's own type, without silent truncation.
QVariant ValueFromJson(const QMetaProperty& property, const QJsonValue& value, bool& ok) {
  if (property.isEnumType()) return EnumFromJson(property, value, ok);
  ok = true;
  switch (property.metaType().id()) {
    case QMetaType::Bool:
      ok = value.isBool();
      return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt: {
      const double number = value.toDouble(std::nan(""));
      const bool isUnsigned = property.metaType().id() == QMetaType::UInt;
      const double low = isUnsigned ? 0.0 : -2147483648.0;
      const double high = isUnsigned ? 4294967295.0 : 2147483647.0;
      // A double holds every 32-bit integer exactly, so the bounds are sharp: 2147483648 fails for
      // an int but passes for an unsigned one, and 1.5 fails for both.
      ok = value.isDouble() && number == std::floor(number) && number >= low && number <= high;
      return isUnsigned ? QVariant(static_cast<uint>(number)) : QVariant(static_cast<int>(number));
    }
    case QMetaType::Float:
      ok = value.isDouble();
      return QVariant(static_cast<float>(value.toDouble()));
    case QMetaType::QString:
      ok = value.isString();
      return value.toString();
    default:
      ok = false;
      return {};
  }
}

QJsonValue ValueToJson(const QMetaProperty& property, const QVariant& value) {
  if (property.isEnumType()) {
    const QMetaEnum enumerator = property.enumerator();
    const int number = value.toInt();
    if (!enumerator.isFlag()) return QString::fromLatin1(enumerator.valueToKey(number));
    QJsonArray names;
    for (int i = 0; i < enumerator.keyCount(); ++i)
      if (enumerator.value(i) != 0 && (number & enumerator.value(i)) == enumerator.value(i))
        names.append(QString::fromLatin1(enumerator.key(i)));
    return names;
  }
  switch (property.metaType().id()) {
    case QMetaType::Float: {
      // The shortest decimal that reads back as the same float: 0.7, not 0.699999988.
      char text[32];
      const auto end = std::to_chars(text, text + sizeof text, value.toFloat()).ptr;
      return std::strtod(std::string(text, end).c_str(), nullptr);
    }
    case QMetaType::Bool:
      return value.toBool();
    case QMetaType::QString:
      return value.toString();
    default:
      return value.toDouble();
  }
}

QStringList StoredAlways(const QMetaObject& meta) {
  const int index = meta.indexOfClassInfo("StoredAlways");
  if (index < 0) return {};
  // The names are compared exactly later on, so the class info must have no spaces around its
  // commas.
  return QString::fromLatin1(meta.classInfo(index).value()).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// The class's published properties: everything above QObject and QWidget's own.
int FirstPublished(const QMetaObject& meta) {
  // Climbs to the topmost class of the unbroken gozinto:: chain. The property count of the class
  // above it includes everything inherited, so it is also the index of the first published
  // property.
  const QMetaObject* base = &meta;
  while (base->superClass() && QString::fromLatin1(base->superClass()->className()).startsWith(QLatin1String("gozinto::")))
    base = base->superClass();
  return base->superClass() ? base->superClass()->propertyCount() : 0;
}

// Counts instead of setting a flag, so nested loads keep the outer one in force; the destructor
// lowers the count when a bad setting throws, too.
class TLoadingGuard {
public:
  explicit TLoadingGuard(int32_t& loading) : loading_(loading) { ++loading_; }
  ~TLoadingGuard() { --loading_; }
  TLoadingGuard(const TLoadingGuard&) = delete;
  TLoadingGuard& operator=(const TLoadingGuard&) = delete;

private:
  int32_t& loading_;
};

}  // namespace

// Lets the settings reader raise the control's loading flag.
class TStoredSettingsLoading {
public:
  static int32_t& Flag(TCustomLvlGraphControl& control) { return control.loading_; }
};

void ApplyStoredProperties(QObject& object, const QJsonObject& settings) {
  const QMetaObject& meta = *object.metaObject();
  const int first = FirstPublished(meta);
  // setProperty() would quietly create a dynamic property for an unknown name.
  std::vector<std::pair<QObject*, QJsonObject>> children;
  for (auto it = settings.begin(); it != settings.end(); ++it) {
    // An unknown name gives -1 and a property of QObject or QWidget an index below first, so both
    // go on to the child lookup. This pass covers the keys of this object only: those of a nested
    // object are checked when its turn comes.
    if (meta.indexOfProperty(it.key().toLatin1().constData()) >= first) continue;
    // A key that is no property names a child object: the settings of the controls it holds.
    auto* child = object.findChild<QObject*>(it.key(), Qt::FindDirectChildrenOnly);
    if (!child) RaiseInvalid(object, it.key(), QStringLiteral("unknown property"));
    if (!it.value().isObject()) RaiseInvalid(object, it.key(), QStringLiteral("expected an object"));
    children.emplace_back(child, it.value().toObject());
  }
  // Walks the properties, not the keys, so the order of the keys in the JSON has no influence on
  // the order of the setters.
  for (int i = first; i < meta.propertyCount(); ++i) {
    const QMetaProperty property = meta.property(i);
    const QString name = QString::fromLatin1(property.name());
    if (!settings.contains(name)) continue;
    const QJsonValue json = settings.value(name);
    if (QObject* sub = SubObject(object, property)) {
      if (!json.isObject()) RaiseInvalid(object, name, QStringLiteral("expected an object"));
      // The sub-object is changed in place and the pointer property itself is never written, so it
      // may be read-only.
      ApplyStoredProperties(*sub, json.toObject());
      continue;
    }
    bool ok = false;
    const QVariant value = ValueFromJson(property, json, ok);
    if (!ok || !property.isWritable() || !property.write(&object, value))
      RaiseInvalid(object, name, QStringLiteral("invalid value"));
  }
  for (auto& [child, childSettings] : children) {
    // A child control has a loading count of its own, which only ApplyStoredSettings raises.
    if (auto* control = qobject_cast<TCustomLvlGraphControl*>(child))
      ApplyStoredSettings(*control, childSettings);
    else
      ApplyStoredProperties(*child, childSettings);
  }
}

void ApplyStoredSettings(TCustomLvlGraphControl& control, const QJsonObject& settings) {
  TLoadingGuard loading(TStoredSettingsLoading::Flag(control));
  ApplyStoredProperties(control, settings);
}

QByteArray WriteStoredProperties(const QObject& object, const QObject& defaults) {
  const QMetaObject& meta = *object.metaObject();
  const QStringList always = StoredAlways(meta);
  // The text is joined by hand because QJsonObject sorts its keys and would lose the declaration
  // order.
  QByteArrayList members;
  for (int i = FirstPublished(meta); i < meta.propertyCount(); ++i) {
    const QMetaProperty property = meta.property(i);
    const QString name = QString::fromLatin1(property.name());
    QByteArray text;
    if (QObject* sub = SubObject(object, property)) {
      const QObject* defaultSub = SubObject(defaults, property);
      if (!defaultSub) continue;
      text = WriteStoredProperties(*sub, *defaultSub);
      // Nothing in the sub-object differs from its default, so its key is left out as well.
      if (text == "{}") continue;
    } else {
      if (!property.isWritable() || !property.isStored()) continue;
      const QVariant value = property.read(&object);
      // One QMetaProperty of the object's class reads both objects, hence the need for defaults of
      // the same class.
      if (!always.contains(name) && value == property.read(&defaults)) continue;
      // Serialised as the only element of an array, which takes care of escaping.
      text = QJsonDocument(QJsonArray{ValueToJson(property, value)}).toJson(QJsonDocument::Compact);
      text = text.mid(1, text.size() - 2);
    }
    // The name is escaped the same way: ["Width"] loses its brackets, and with the value 20 the
    // member becomes "Width":20.
    members.append(QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact).mid(1).chopped(1) + ':' + text);
  }
  return '{' + members.join(',') + '}';
}

QByteArray WriteStoredSettings(const TCustomLvlGraphControl& control) {
  // The defaults are whatever a new control reports. A property left out is not touched on
  // reading, so changing an initial value also changes what settings already stored without it
  // lead to.
  TLvlGraphControl defaults;
  return WriteStoredProperties(control, defaults);
}

}  // namespace gozinto
