/*
 * Carries a reminder's two strings by value; the constructor takes copies and moves them into
 * place.
 */
#pragma once
#include <string>

// One reminder's title and body.
struct NotificationText {
    std::string Header;
    std::string Description;

    NotificationText() = default;
    NotificationText(std::string header, std::string description)
        : Header(std::move(header)), Description(std::move(description)) {}
};
