list(APPEND CORE_SOURCES
    rules/MemberRules.h rules/MemberRules.cpp)
