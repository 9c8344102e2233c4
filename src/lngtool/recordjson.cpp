#include "recordjson.h"

#include "language/languageerror.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QList>

#include <algorithm>
#include <array>
#include <optional>

namespace orva {

namespace {

const QString kVersionKey = QStringLiteral("version");
const QString kSectionsKey = QStringLiteral("sections");
const QString kNameKey = QStringLiteral("name");
const QString kEntriesKey = QStringLiteral("entries");

// The match is exact, case included. An unknown name gives nullopt rather than an error, because
// only the caller knows where in the JSON it stood.
std::optional<Section> sectionNamed(const QString &name)
{
    for (Section section : recordOrder()) {
        if (sectionName(section) == name)
            return section;
    }
    return std::nullopt;
}

// where is the subject of the sentence and problem the rest: "sections[2].name" and "is not a
// text". Both go in with one arg call, so a %1 inside a name taken from the JSON is not filled in
// by mistake.
[[noreturn]] void shapeError(const QString &where, const QString &problem)
{
    throw LanguageError(QStringLiteral("%1 %2").arg(where, problem));
}

// Stops at the first key that is not allowed. Keys that are missing are left to requireKey.
void requireOnlyKeys(const QJsonObject &object, const QStringList &allowed, const QString &where)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!allowed.contains(it.key()))
            shapeError(where,
                QStringLiteral("has an unknown key %1 (allowed: %2)")
                    .arg(QString::fromUtf8(jsonString(it.key())), allowed.join(QStringLiteral(", "))));
    }
}

// Only the presence of the key is checked. A key whose value is null passes here and fails the
// caller's check of the kind.
QJsonValue requireKey(const QJsonObject &object, const QString &key, const QString &where)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        shapeError(where, QStringLiteral("has no \"%1\"").arg(key));
    return *it;
}

// An empty array is fine and gives an empty list. A wrong element is named by its index from 0: a
// number in third place of the first section gives "sections[0].entries[2] is not a text".
QStringList readEntries(const QJsonValue &value, const QString &where)
{
    if (!value.isArray())
        shapeError(where, QStringLiteral("is not an array of texts"));
    const QJsonArray array = value.toArray();
    QStringList texts;
    texts.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array[i].isString())
            shapeError(QStringLiteral("%1[%2]").arg(where).arg(i), QStringLiteral("is not a text"));
        texts.append(array[i].toString());
    }
    return texts;
}

// A key's text: as it stands between its quotes, unless it has an escape,
// which Qt's reader decodes.
QString keyText(QByteArrayView quoted)
{
    if (quoted.size() < 2)
        return {};
    const QByteArrayView inner = quoted.sliced(1, quoted.size() - 2);
    if (!inner.contains('\\'))
        return QString::fromUtf8(inner);
    const QJsonDocument holder = QJsonDocument::fromJson("[" + quoted.toByteArray() + "]");
    return holder.array().at(0).toString();
}

// QJsonDocument keeps one value of a key given twice in an object and says
// nothing, and Qt has no JSON reader that tells of the keys as they come.
// Once QJsonDocument has taken the text as well-formed, its keys are found
// by a pass over it that needs to know no more of JSON than its strings
// (in quotes, with escapes), brackets and commas; a key is a string that
// opens an object's member.
void refuseRepeatedKeys(const QByteArray &json)
{
    struct Level {
        bool object = false;
        bool keyNext = false; // the next string opens a member
        qsizetype index = 0; // in an array: the element's
        QString key; // in an object: the member's
        QHash<QString, qsizetype> lines; // in an object: each key's line
    };
    QList<Level> levels;
    const auto where = [&levels] {
        QString path;
        for (qsizetype i = 0; i + 1 < levels.size(); ++i) {
            if (levels[i].object)
                path += (path.isEmpty() ? QString() : QStringLiteral(".")) + levels[i].key;
            else
                path += QStringLiteral("[%1]").arg(levels[i].index);
        }
        return path.isEmpty() ? QStringLiteral("the top-level object") : path;
    };
    qsizetype line = 1;
    const char *data = json.constData();
    for (qsizetype i = 0; i < json.size(); ++i) {
        switch (data[i]) {
        case '\n':
            ++line;
            break;
        case '{':
        case '[': {
            Level &level = levels.emplaceBack();
            level.object = data[i] == '{';
            level.keyNext = level.object;
            break;
        }
        case '}':
        case ']':
            if (!levels.isEmpty())
                levels.removeLast();
            break;
        case ',':
            if (levels.isEmpty())
                break;
            if (levels.last().object)
                levels.last().keyNext = true;
            else
                ++levels.last().index;
            break;
        case '"': {
            qsizetype end = i + 1;
            while (end < json.size() && data[end] != '"')
                end += data[end] == '\\' ? 2 : 1;
            if (!levels.isEmpty() && levels.last().keyNext) {
                Level &level = levels.last();
                level.keyNext = false;
                level.key = keyText(QByteArrayView(data + i, std::min(end + 1, json.size()) - i));
                const auto seen = level.lines.constFind(level.key);
                if (seen != level.lines.constEnd())
                    shapeError(where(),
                        QStringLiteral("has the key %1 twice, on line %2 and on line %3")
                            .arg(QString::fromUtf8(jsonString(level.key)))
                            .arg(*seen)
                            .arg(line));
                level.lines.insert(level.key, line);
            }
            i = end;
            break;
        }
        default:
            break;
        }
    }
}

} // namespace

QByteArray recordToJson(const LanguageRecord &record)
{
    QByteArray json;
    writeRecordJson(record, [&json](QByteArrayView bytes) { json.append(bytes); });
    return json;
}

// QJsonDocument writes only arrays and objects, and an object's keys come out
// sorted; the layout is written here so that the keys keep the documented
// order.
void writeRecordJson(const LanguageRecord &record, const JsonWriter::Output &output, qsizetype bufferSize)
{
    JsonWriter json(output, bufferSize);
    json.raw("{\n    ");
    json.string(kVersionKey);
    json.raw(": ");
    json.string(record.version());
    json.raw(",\n    ");
    json.string(kSectionsKey);
    json.raw(": [\n");
    // The comma goes before every section but the first, and likewise before every entry but the
    // first, so none is left trailing, which JSON does not allow.
    bool firstSection = true;
    for (Section section : recordOrder()) {
        json.raw(firstSection ? "        {\n" : ",\n        {\n");
        firstSection = false;
        json.raw("            ");
        json.string(kNameKey);
        json.raw(": ");
        json.string(sectionName(section));
        json.raw(",\n            ");
        json.string(kEntriesKey);
        json.raw(": [");
        const int count = record.entryCount(section);
        for (int i = 0; i < count; ++i) {
            json.raw(i == 0 ? "\n                " : ",\n                ");
            const QString text = record.entry(section, i);
            json.string(text);
        }
        // An empty section closes its bracket on the same line, as "entries": []. Otherwise the
        // bracket gets a line of its own below the last entry.
        json.raw(count == 0 ? "]\n" : "\n            ]\n");
        json.raw("        }");
    }
    json.raw("\n    ]\n}\n");
    json.finish();
}

bool isWholeJson(QByteArrayView bytes)
{
    QJsonParseError parseError;
    QJsonDocument::fromJson(bytes.toByteArray(), &parseError);
    return parseError.error == QJsonParseError::NoError;
}

LanguageRecord recordFromJson(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw LanguageError(
            QStringLiteral("malformed JSON at offset %1: %2").arg(parseError.offset).arg(parseError.errorString()));
    if (!document.isObject())
        throw LanguageError(QStringLiteral("the JSON is not an object with \"version\" and \"sections\""));
    refuseRepeatedKeys(json);

    const QJsonObject top = document.object();
    const QString topWhere = QStringLiteral("the top-level object");
    requireOnlyKeys(top, { kVersionKey, kSectionsKey }, topWhere);
    const QJsonValue version = requireKey(top, kVersionKey, topWhere);
    if (!version.isString())
        shapeError(QStringLiteral("\"version\""), QStringLiteral("is not a text"));
    const QJsonValue sections = requireKey(top, kSectionsKey, topWhere);
    if (!sections.isArray())
        shapeError(QStringLiteral("\"sections\""), QStringLiteral("is not an array"));

    LanguageRecord record;
    record.setVersion(version.toString());
    std::array<bool, kSectionCount> seen {};
    const QJsonArray list = sections.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString where = QStringLiteral("sections[%1]").arg(i);
        if (!list[i].isObject())
            shapeError(where, QStringLiteral("is not an object with \"name\" and \"entries\""));
        const QJsonObject object = list[i].toObject();
        requireOnlyKeys(object, { kNameKey, kEntriesKey }, where);
        const QJsonValue name = requireKey(object, kNameKey, where);
        if (!name.isString())
            shapeError(where + QStringLiteral(".name"), QStringLiteral("is not a text"));
        const std::optional<Section> section = sectionNamed(name.toString());
        if (!section)
            shapeError(where,
                QStringLiteral("names an unknown section %1").arg(QString::fromUtf8(jsonString(name.toString()))));
        auto &wasSeen = seen[static_cast<std::size_t>(*section)];
        if (wasSeen)
            shapeError(where, QStringLiteral("repeats the section %1").arg(name.toString()));
        wasSeen = true;
        record.setEntries(
            *section, readEntries(requireKey(object, kEntriesKey, where), where + QStringLiteral(".entries")));
    }

    QStringList missing;
    for (Section section : recordOrder()) {
        if (!seen[static_cast<std::size_t>(section)])
            missing.append(sectionName(section));
    }
    if (!missing.isEmpty())
        throw LanguageError(QStringLiteral("\"sections\" lacks %1").arg(missing.join(QStringLiteral(", "))));
    return record;
}

} // namespace orva
