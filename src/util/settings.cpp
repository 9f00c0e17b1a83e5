#include "util/settings.h"

#include "util/numbers.h"

#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace tess::util {

namespace {

const QString Application = QStringLiteral("Marrowgate");
const QString Section = QStringLiteral("Tessaline");

// The file is named afresh on every call: QSettings works out its own user
// folder once per process, so a later change of XDG_CONFIG_HOME would go
// unnoticed and values would land in the wrong file.
QString storeFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           Application + QStringLiteral(".ini");
}

// A fresh QSettings per call: it reads the file as it is now, so a value
// written anywhere is what the next read sees.
std::unique_ptr<QSettings> openStore() {
    return std::make_unique<QSettings>(storeFile(), QSettings::IniFormat);
}

QString qualified(const QString& key) {
    return Section + u'/' + key;
}

} // namespace

QString GetSetting(const QString& key, const QString& defaultValue) {
    const auto store = openStore();
    const QVariant value = store->value(qualified(key));
    if (!value.isValid())
        return defaultValue;
    // A text with commas that was typed into the file without quotes comes
    // back as a list; put it together again rather than lose it.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

void SaveSetting(const QString& key, const QString& value) {
    const auto store = openStore();
    store->setValue(qualified(key), value);
    store->sync();
}

QString SettingsFilePath() {
    return openStore()->fileName();
}

QString BoolText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

std::optional<bool> ReadBool(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto number = ParseNumber(trimmed))
        return *number != 0;
    return std::nullopt;
}

std::optional<int> ReadInt16(const QString& text) {
    const auto number = ParseNumber(text);
    if (!number)
        return std::nullopt;
    const auto whole = RoundHalfEven(*number);
    if (!whole || *whole < -32768 || *whole > 32767)
        return std::nullopt;
    return whole;
}

} // namespace tess::util
