#include "gui/namecheck.h"

bool NameCheck::isAcceptable(const QString& name)
{
    if (name.isEmpty() || name.size() > maximumLength)
        return false;
    if (name.startsWith('.') || name.startsWith('-'))
        return false;
    for (const QChar character : name) {
        if (character.category() == QChar::Other_Control)
            return false;
        if (QStringView(u"/\\<>:").contains(character))
            return false;
    }
    return true;
}

QString NameCheck::refusalText()
{
    return tr("This name can't be used!\nA name has at most 64 characters, does not start with "
              "\".\" or \"-\" and holds none of the characters / \\ < > : and no control "
              "characters.");
}
