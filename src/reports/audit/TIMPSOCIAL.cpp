/*
 * Prints one divider page: settings() registers a single chapter, which adds two titles, runs the
 * INTERCALAIRE command and raises newPageFlag, without reading any dossier variable.
 */
#include "reports/audit/TIMPSOCIAL.h"

#include "print/Tsimpression.h"

ReportFrame::Settings TIMPSOCIAL::settings()
{
    Settings s;
    s.title = "Page de garde social";
    s.defaultSelection = Selection20;
    s.divider = false;
    s.chapters.emplace_back(3, 0, [this] { Intercalaire(); });
    return s;
}

void TIMPSOCIAL::Intercalaire()
{
    Tsimpression impression(*this);
    AjouteTitre("IMP_Page de garde social");
    AjouteTitre("Le social;" + Code + ";1");
    impression.ExecuteCommande("INTERCALAIRE", "ORANGE; LE SOCIAL; ;");
    newPageFlag = true;
}
