/*
 * Walks the arguments with one shared index. next() takes an option and cuts off its inline value;
 * the caller then asks for what that option takes, through flag() or a value reader, which may
 * move the index on by one more argument. Problems end in fail(), whose stored text makes the
 * following next() return false.
 */
#include "app/OptionReader.h"

#include <algorithm>
#include <utility>

namespace app {

bool OptionReader::next() {
    if (!error_.empty() || next_ >= args_.size()) return false;
    option_ = args_[next_++];
    inlineValue_.reset();
    // Only a long option carries its value after '=': "-x=1" is an argument of its own.
    if (option_.starts_with("--"))
        if (const auto eq = option_.find('='); eq != std::string_view::npos) {
            inlineValue_ = option_.substr(eq + 1);
            option_ = option_.substr(0, eq);
        }
    // A second value would silently win (or lose): say so instead of guessing which was meant.
    if (option_.starts_with("-")) {
        // The name is compared after the '=' cut, so "--a=1 --a 2" counts as given twice.
        if (std::find(given_.begin(), given_.end(), option_) != given_.end()) {
            fail(std::string(option_) + " is given twice");
            return false;
        }
        given_.push_back(option_);
    }
    return true;
}

bool OptionReader::flag() {
    if (inlineValue_) fail(std::string(option_) + " takes no value");
    return !inlineValue_;
}

// The next argument is taken even if it starts with '-': "--a --b" makes "--b" the value of "--a".
// An inline "--a=" yields a present but empty value.
std::optional<std::string_view> OptionReader::value() {
    if (inlineValue_) return inlineValue_;
    if (next_ >= args_.size()) {
        fail(std::string(option_) + " needs a value");
        return std::nullopt;
    }
    return std::string_view(args_[next_++]);
}

std::optional<std::string_view> OptionReader::nonEmptyValue() {
    std::optional<std::string_view> given = value();
    if (given && given->empty()) {
        fail(std::string(option_) + " needs a non-empty value");
        return std::nullopt;
    }
    return given;
}

void OptionReader::refuse(std::string_view given, std::string_view needs) {
    fail(std::string(option_) + " needs " + std::string(needs) + ", not '" + std::string(given) + "'");
}

void OptionReader::fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
}

}  // namespace app
