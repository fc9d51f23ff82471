#pragma once
// What a numeric field asks of the object that shows some of its values as
// words: the number text it is given becomes the text shown, and what the user
// typed becomes number text again. The field does not own its formatter; the
// owner that attaches one keeps it alive while it is attached.

#include <string>

class IQZValueFormatter {
public:
    virtual ~IQZValueFormatter() = default;
    // Number text to the text shown; false leaves the text as it was.
    virtual bool FormatValueText(std::string& text) const = 0;
    // Typed text to number text; false (no number in it) leaves the text as it was.
    virtual bool ParseValueText(std::string& text) const = 0;
};
