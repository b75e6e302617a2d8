list(APPEND CORE_SOURCES
    savefile/SaveLayout.h
    savefile/SaveFile.h savefile/SaveFile.cpp
    savefile/WriteGuard.h savefile/WriteGuard.cpp
    savefile/SavePasses.h savefile/SavePasses.cpp
    savefile/GameNames.h savefile/GameNames.cpp
    savefile/SaveDiff.h savefile/SaveDiff.cpp)
