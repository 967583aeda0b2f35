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

// The same settings taken from any structure with these members (a data module's own copy).
template <class S>
TPdfExportSettings PdfSettingsFrom(const S &s)
{
    TPdfExportSettings r;
    r.UseFileCache = s.UseFileCache;
    r.ShowProgress = s.ShowProgress;
    r.OverwritePrompt = s.OverwritePrompt;
    r.DataOnly = s.DataOnly;
    r.PrintOptimized = s.PrintOptimized;
    r.Outline = s.Outline;
    r.Background = s.Background;
    r.HTMLTags = s.HTMLTags;
    r.Quality = s.Quality;
    r.Transparency = s.Transparency;
    r.Author = s.Author;
    r.Subject = s.Subject;
    r.ProtectionFlags = int(s.ProtectionFlags);
    r.HideToolbar = s.HideToolbar;
    r.HideMenubar = s.HideMenubar;
    r.HideWindowUI = s.HideWindowUI;
    r.FitWindow = s.FitWindow;
    r.CenterWindow = s.CenterWindow;
    r.PrintScaling = s.PrintScaling;
    r.PdfA = s.PdfA;
    return r;
}

} // namespace report
