#include "exchange/EchangeDossier.h"

#include "print/TFORM_imp.h"
#include "print/TFenAttente.h"
#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"
#include "services/WinDev.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <string>

namespace {

constexpr int kCadreDepuis = 22;   // t9: date since which the person is an executive
constexpr int kArticle36Depuis = 23; // t9: date since which the person is article 36

// The 34 print flags of the list reports, all on.
std::string selectionListe()
{
    std::string s;
    for (int i = 0; i < 34; ++i)
        s += "O,";
    return s;
}

std::string libelleCategorie(const std::string& code)
{
    if (code == "1")
        return "Cadre";
    if (code == "2")
        return "Article 36";
    if (code == "3")
        return "Non cadre";
    return {};
}

// A blank date stays blank instead of being spelt out.
std::string dateEcrite(const std::string& date)
{
    if (NettoieChaine(date, 3).empty())
        return {};
    return DateEnLettres(date, false, false, 2, false);
}

// Shows the preview, again while it asks for another rendering.
void imprime(const ProcRemplissage& remplissage)
{
    RelancerApercu = false;
    do {
        if (RelancerApercu)
            AttenteTheme();
        RelancerApercu = false;
        Visualiser(remplissage, "");
    } while (RelancerApercu);
}

} // namespace

void OuvreFenetreTheme(const std::string& fenetre)
{
    ExecuteWinDev("Ouvre," + fenetre);
    AfficheImageDistributeur();
    AfficheImageEditeur();
    PositionneFenetre();
    ExecuteWinDev("Ecran,Saisie");
    if (Gauche(ReponseWinDev, 3) == "IMP")
        imprime(ImpIFCComplement);
    ExecuteWinDev("Ferme");
}

void ImpIFCComplement(const std::string&)
{
    const std::string prefixe = CleSimulation().substr(0, 14);
    AjouteImpression("IWIMPCOMPLE", prefixe, selectionListe());
    EcritVariable(prefixe, "CPLLG1", "Complément IFC");
    const std::string societe = NettoieChaine(CodeSocieteCourante, 2);
    int ligne = 1;
    for (HLitRecherche("CLISOC", "CODSOC", CodeSocieteCourante);
         !HEnDehors() && NettoieChaine(CLISOC.text(clisoc::CODSOC), 2) == societe; HLitSuivant("CLISOC", "CODSOC")) {
        const std::string n = rowNumber(ligne);
        EcritVariable(prefixe, "CPLCOL1" + n,
                      NettoieChaine(CLISOC.text(clisoc::NOM), 2) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 2));
        EcritVariable(prefixe, "CPLCOL2" + n, libelleCategorie(CLISOC.text(clisoc::CATEGORIE)));
        EcritVariableEntier(prefixe, "CPLCOL3" + n, CLISOC.integer(clisoc::AnneesAnterieures, clisoc::NbCotisee));
        EcritVariableEntier(prefixe, "CPLCOL4" + n, CLISOC.integer(clisoc::AnneesAnterieures, clisoc::NbAnciennete));
        EcritVariable(prefixe, "CPLCOL5" + n, dateEcrite(CLISOC.text(kCadreDepuis)));
        EcritVariable(prefixe, "CPLCOL6" + n, dateEcrite(CLISOC.text(kArticle36Depuis)));
        ++ligne;
    }
    EcritVariableEntier(prefixe, "CPLNB1", ligne);
}
