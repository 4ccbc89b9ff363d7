#include "engine/storage/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace engine;

TEST(Utf8, AcceptsWellFormedAndRejectsMalformed) {
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"plain", true},
        {"Gr\xc3\xbc\xc3\x9f"
         "e",
         true},                             // 2-byte forms
        {"\xe4\xb8\x96\xe7\x95\x8c", true}, // 3-byte forms
        {"\xf0\x9f\x99\x82", true},         // 4-byte form
        {"\xf4\x8f\xbf\xbf", true},         // U+10FFFF
        {"\x80", false},                    // lone continuation
        {"\xc3", false},                    // cut short
        {"\xc0\xaf", false},                // overlong '/'
        {"\xe0\x80\xaf", false},            // overlong, 3 bytes
        {"\xed\xa0\x80", false},            // surrogate
        {"\xf4\x90\x80\x80", false},        // above U+10FFFF
        {"\xe4\xb8", false},                // 3-byte form cut short
        {"\xe4\x41\x96", false},            // bad continuation
        {"\xff", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsValidUtf8(text), valid) << testing::PrintToString(text);
}

// Long runs of ASCII are passed several bytes at a time: a bad or cut-short form is still found at
// every place in a long text, and a good one is still taken.
TEST(Utf8, LongTextsAreCheckedAtEveryPlace) {
    const std::pair<std::string, bool> forms[] = {
        {"\xc3\xa9", true}, {"\xe2\x82\xac", true}, {"\xf0\x9f\x99\x82", true},
        {"\xff", false},    {"\x80", false},        {"\xed\xa0\x80", false},
    };
    for (const auto& [form, valid] : forms)
        for (size_t at = 0; at <= 40; ++at) {
            std::string text(at, 'a');
            text += form;
            text.append(40 - at, 'b');
            EXPECT_EQ(IsValidUtf8(text), valid) << testing::PrintToString(form) << " after " << at;
        }
    for (size_t at = 0; at <= 40; ++at)
        EXPECT_FALSE(IsValidUtf8(std::string(at, 'a') + "\xe2\x82")) << "cut short after " << at;
}
