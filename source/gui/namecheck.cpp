/*
 * Decides whether a typed or imported name can become a single folder or file entry, and gives the
 * text shown when it cannot.
 */
#include "gui/namecheck.h"

bool NameCheck::isAcceptable(const QString& name)
{
    // size() counts UTF-16 code units, so a character outside the basic plane uses two of the 64.
    if (name.isEmpty() || name.size() > maximumLength)
        return false;
    if (name.startsWith('.') || name.startsWith('-'))
        return false;
    for (const QChar character : name) {
        if (character.category() == QChar::Other_Control)
            return false;
        // Either path separator would split the name into nested folders.
        if (QStringView(u"/\\<>:").contains(character))
            return false;
    }
    return true;
}

bool NameCheck::isAcceptableNewName(const QString& name)
{
    // Blanks at either end are invisible in every list and make names that look alike.
    return isAcceptable(name) && !name.front().isSpace() && !name.back().isSpace();
}

QString NameCheck::refusalText()
{
    return tr("This name can't be used!\nA name has at most 64 characters, does not start with "
              "\".\" or \"-\", neither starts nor ends with a blank and holds none of the "
              "characters / \\ < > : and no control characters.");
}
