/*
 * Reads the settings from a JSON resource built into the program; a missing resource raises, while
 * text that is no JSON object or an absent control entry gives an empty object.
 */
#include "app/viewer_settings.h"

#include <QFile>
#include <QJsonDocument>

#include "graph/error.h"

namespace gozinto {

QJsonObject ViewerStoredSettings() {
  QFile resource(QStringLiteral(":/app/main_form.json"));
  if (!resource.open(QIODevice::ReadOnly)) throw ELvlGraphError("The viewer's stored settings are missing");
  return QJsonDocument::fromJson(resource.readAll()).object();
}

QJsonObject ViewerControlSettings() {
  return ViewerStoredSettings().value(QStringLiteral("LvlGraphControl1")).toObject();
}

}  // namespace gozinto
