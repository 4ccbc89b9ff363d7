/*
 * Fills a bank object's fields from a JSON file by way of the object's type information. The file
 * holds an array under the type's name, and each item names the field it is for. An unreadable
 * file or a missing list ends the load at once, while a bad item is noted and the others are still
 * read.
 */
#include "game/effects/SoundBankFile.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

bool SoundBankFile::Fill(engine::Object& bank, const std::string& path) {
    const engine::TypeInfo& type = *bank.GetTypeInfo();
    std::string text, error;
    if (!engine::Assets::ReadText(path, text, error)) {
        engine::Log::Error(type.name + ": " + error);
        return false;
    }
    // With exceptions switched off, malformed text gives a discarded value, which the next test
    // catches.
    engine::Json doc = engine::Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains(type.name) || !doc[type.name].is_array()) {
        engine::Log::Error(path + ": no list of items for " + type.name);
        return false;
    }
    engine::LoadContext ctx;
    ctx.file = path;
    ctx.object = type.name;
    for (const auto& entry : doc[type.name]) {
        if (!entry.is_object() || !entry.contains("field") || !entry["field"].is_string()) {
            // Otherwise the error would carry the field name of the item before.
            ctx.field.clear();
            ctx.Error("an item without a field name");
            continue;
        }
        ctx.field = entry["field"].get<std::string>();
        const engine::FieldInfo* field = type.FindField(ctx.field);
        if (!field) {
            ctx.Error("unknown field");
            continue;
        }
        // An item with "items" passes on just that value; without it, the item itself is the
        // value, less its "field" key. So {"field": "a", "volume": 1} is read as {"volume": 1}.
        engine::Json value = entry;
        if (entry.contains("items"))
            value = entry["items"];
        else
            value.erase("field");
        field->read(&bank, value, ctx);
    }
    for (const auto& e : ctx.errors)
        engine::Log::Error(e);
    // False does not mean an untouched bank: the items that were read before or after a bad one
    // remain in place.
    return ctx.errors.empty();
}
