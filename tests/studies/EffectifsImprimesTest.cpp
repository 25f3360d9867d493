#include "ifc/DonneesSocieteIFCTestSupport.h"
#include "reports/ReportBench.h"
#include "reports/audit/TIMPHOM.h"

#include <tuple>

namespace {

// The company data that the IFC preparers write, printed by the audit's
// reports.
using EffectifsImprimes = DonneesSocieteIFCTest;

// The workforce report reads back every name the preparer writes.
TEST_F(EffectifsImprimes, WorkforceReportPrintsThePreparedValues)
{
    // The headcounts are those of the persons: one aged 26, one aged 46.
    ajouteSociete();
    for (const auto& [code, nom, categorie, naissance] :
         {std::tuple{"A1", "DUPONT", "1", "19990101"}, std::tuple{"A2", "DURAND", "3", "19790101"},
          std::tuple{"A3", "MARTIN", "0", "19700101"}}) {
        Personne p;
        p.code = code;
        p.nom = nom;
        p.categorie = categorie;
        p.naissance = naissance;
        ajoutePersonne(p);
    }
    ReportBench b;
    ImpHommes(kPrefixeBanc);
    b.imprime<TIMPHOM>("IWPIMPHOM", "");
    const std::string texte = b.toutLeTexte();
    for (const char* attendu : {"SOCIETE TEST", "est de 2 salariés. La moyenne d'âge est comprise entre 30 et 40 ans.",
                                "Total effectif salarié", "DUPONT Jean", "DURAND Jean", "01-01-2005", "30 000", "Les cadres",
                                "Les non cadres"})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << "\n"
                                                          << texte;
    EXPECT_EQ(texte.find("MARTIN"), std::string::npos);
    EXPECT_EQ(texte.find("Les articles 36"), std::string::npos);
}

} // namespace
