/*
 * Joins the caption's parts as they come; only the blank is added, so `folderPart` must bring its
 * own trailing separator.
 */
#include "EditorRules.h"

QString EditorRules::caption(const QString& title, const QString& slotCaption, const QString& folderPart,
                             const QString& file) {
    return title + slotCaption + QLatin1Char(' ') + folderPart + file;
}
