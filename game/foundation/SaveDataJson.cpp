/*
 * Turns a record into JSON text and back through the field codecs; text that cannot be read gives
 * an empty result.
 */
#include "game/foundation/SaveDataJson.h"

std::string WriteSaveDataJson(const SaveData& data) {
    engine::SaveContext ctx;
    std::string text;
    text.reserve(32 * 1024);
    engine::JsonTextWriter out(text);
    engine::WriteJsonText(data, ctx, out);
    return text;
}

SaveDataReadResult ReadSaveDataJson(const std::string& text, SaveData fresh) {
    SaveDataReadResult result;
    engine::Json j = engine::Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return result;
    engine::LoadContext ctx;
    ctx.strict = false;
    try {
        engine::FieldCodec<SaveData>::Read(j, fresh, ctx);
    } catch (const engine::Json::exception&) {
        // fresh may be half filled at this point, so it is dropped and data stays empty.
        return result;
    }
    result.data = std::move(fresh);
    result.fieldErrors = std::move(ctx.errors);
    return result;
}
