/*
 * Joins the entries into one line of log text, in list order with commas between them; an empty
 * list gives an empty string.
 */
#include "link/CommUnconfirmed.h"

std::string DescribeUnconfirmed(const std::vector<SCommUnconfirmed>& messages) {
    std::string text;
    for (const SCommUnconfirmed& message : messages) {
        if (!text.empty())
            text += ", ";
        text += "message " + std::to_string(message.id) + " (" + std::to_string(message.length) + " bytes, " +
                (message.safeToRepeat ? "safe to repeat)" : "not repeated before the unit answers)");
    }
    return text;
}
