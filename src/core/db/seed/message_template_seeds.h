#pragma once

#include <QString>

#include <vector>

namespace dv {

// One system message template as the first run writes it.
struct MessageTemplateSeed {
    QString key;     // "tnt.welcome"
    QString locale;  // "ar" or "en"
    QString body;    // lines joined by "\n", none at the end
};

// The 32 system templates: 16 keys, each in Arabic then English.
const std::vector<MessageTemplateSeed>& messageTemplateSeeds();

// Texts earlier versions seeded where the current seed of the same key and
// locale now differs: a stored template still holding one was never edited.
const std::vector<MessageTemplateSeed>& supersededMessageTemplateSeeds();

// "mt-" + key + "-" + locale: mt-tnt.welcome-ar
QString messageTemplateSeedId(const QString& key, const QString& locale);

// The seed of a key and locale, or nullptr; restoring a template's default uses it.
const MessageTemplateSeed* findMessageTemplateSeed(const QString& key, const QString& locale);

}  // namespace dv
