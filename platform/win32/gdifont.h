// A GDI font: the toolkit font chosen for a CreateFontA request, with the fallback from faces the
// system lacks to similar installed ones. Shared by the object table and the contexts it is
// selected into.
#pragma once

#include "win32types.h"

#include <QFont>
#include <QString>

#include <memory>

struct FontRequest
{
    int height; // > 0 cell height, < 0 character height, 0 default, in pixels
    int weight; // 0 normal, otherwise 1 to 1000
    bool italic;
    bool underline;
    bool strikeOut;
    DWORD quality;
    DWORD pitchAndFamily;
    QString face;
};

class GdiFont
{
public:
    explicit GdiFont(const FontRequest& request);

    const QFont& font() const { return chosen; }
    // The font of a context with no font of its own: a plain sans face of a default size.
    static QFont systemFont();
    // The installed face that stands in for a requested face, chosen by name or family bits; empty
    // when nothing is known about the face.
    static QString fallbackFamily(const QString& face, DWORD pitchAndFamily);

private:
    QFont chosen;
};
