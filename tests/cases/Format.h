// Pieces of the text form that the layers' recorders need too.
#pragma once

#include "Cases.h"

#include <optional>

namespace cases {

std::string Hex(uint64_t value);
std::string Number(uint64_t value);
std::string QuotedOrNull(const std::optional<std::string>& utf8);

// A THUMBBUTTON record as a recorder saw it, its handles already named.
struct SeenButton {
    uint32_t mask;
    uint32_t id;
    uint32_t bitmap;
    std::string icon;
    std::string tip; // UTF-8, up to the terminator
    uint32_t flags;
};

std::string CallText(const std::string& method, const std::string& window,
                     const std::vector<std::string>& arguments);
std::string ButtonsText(const char* method, const std::string& window,
                        const std::vector<SeenButton>& buttons);

} // namespace cases
