#pragma once
#include <string>

// The pages the game opens. Replace the addresses with the studio's own before release.
struct Links {
    static constexpr const char* PrivacyPage = "https://www.tarnel.example/privacy";
    static constexpr const char* StoreRatingPage = "https://www.tarnel.example/rate";
    static constexpr const char* ChatServer = "https://www.tarnel.example/chat";
    static constexpr const char* PhotoProfile = "https://www.tarnel.example/photos";
    static constexpr const char* MessageProfile = "https://www.tarnel.example/messages";
    static constexpr const char* VideoChannel = "https://www.tarnel.example/videos";
    static constexpr const char* DesktopStorePage = "https://www.tarnel.example/store/desktop";
    static constexpr const char* SecondDesktopStorePage = "https://www.tarnel.example/store/windows";
    static constexpr const char* NewsletterPage = "https://www.tarnel.example/newsletter";

    // Logs which page is opened and hands it to the platform; the game does not wait for the result.
    static void Open(const std::string& name, const std::string& address);
};
