#pragma once

#include <QString>

namespace report {

// Settings of a PDF export. Applied here: Author, Subject (document information, with the
// report's title), PdfA (PDF/A-1b), OverwritePrompt (the preview asks before replacing a
// file) and HTMLTags (tags are applied, as on the screen, when true; printed as text when
// false). The others are kept for the layouts that set them; the PDF writer has no
// encryption or viewer preferences to give them.
struct TPdfExportSettings
{
    enum ProtectionFlag { ePrint = 1, eModify = 2, eCopy = 4, eAnnot = 8 };

    bool UseFileCache = true;
    bool ShowProgress = true;
    bool OverwritePrompt = false;
    bool DataOnly = false;
    bool PrintOptimized = false;
    bool Outline = false;
    bool Background = false;
    bool HTMLTags = true;
    int Quality = 95;
    bool Transparency = false;
    QString Author;
    QString Subject;
    int ProtectionFlags = ePrint | eModify | eCopy | eAnnot;
    bool HideToolbar = false;
    bool HideMenubar = false;
    bool HideWindowUI = false;
    bool FitWindow = false;
    bool CenterWindow = false;
    bool PrintScaling = false;
    bool PdfA = false;
};

} // namespace report
