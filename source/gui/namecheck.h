// The one rule for names that users type or that arrive from outside (landscapes, objects,
// textures, river sources) before they become folder names, file names or settings values.
// No instances, no state.
#pragma once

#include <QCoreApplication>
#include <QString>

class NameCheck
{
    Q_DECLARE_TR_FUNCTIONS(NameCheck)

public:
    NameCheck() = delete;

    static constexpr int maximumLength = 64;

    // True for a name of 1 to 64 characters with no '/', '\', '<', '>', ':' or control
    // character that does not start with '.' or '-'; such a name stays one entry of the folder
    // it is put in.
    static bool isAcceptable(const QString& name);
    // True for an acceptable name that neither starts nor ends with a blank: the rule for names
    // the user gives to something new. Folders of older names stay usable by isAcceptable.
    static bool isAcceptableNewName(const QString& name);
    // The message that tells the user the rule after a name was refused.
    static QString refusalText();
};
