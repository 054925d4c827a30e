/*
 * Keeps the single handler table, created on first use, and names argument types for the log
 * texts.
 */
#include "framework/EventUtils.h"

std::unordered_map<std::string, EventUtils::Entry>& EventUtils::Store() {
    static std::unordered_map<std::string, Entry> store;
    return store;
}

std::string EventUtils::ReadableName(const std::type_info& type) {
    if (type == typeid(std::string))
        return "string";
    return engine::ShortTypeName(type);
}
