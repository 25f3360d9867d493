/*
 * Loads the colours used in printed documents and charts from the "Impression" section of the
 * settings, falls back on per-distributor defaults, and publishes them in global tables.
 * ChargeCouleursImpression sets the main colour and, with the 2015 styles, also calls
 * ConstruitTableCouleursRTF, which writes the theme's slots of the RTF and standard tables, and
 * ChargeThemeCouleurs, which reads the element and chart colours. A text that can't be read is
 * replaced by its default, and one warning flag is shared by all the keys. The tables are plain
 * globals without locking, and ReinitialiseThemeCouleurs puts them back to their starting values.
 */
#include "print/ThemeCouleur.h"

#include <cctype>
#include <cstdio>

#include "platform/ini/IniFile.h"
#include "platform/text/Encodage.h"
#include "print/SysVek.h"
#include "services/ContexteDossier.h"
#include "services/WinDev.h"

namespace {

const char* const kSection = "Impression";

std::array<Rcouleur, 15> couleursRTFInitiales()
{
    // In an RTF colour table a semicolon closes an entry, so each definition starts by closing the
    // one before it. Subscript 0 stays empty because the colours are numbered from 1.
    const char* const defs[15] = {"",
                                  ";\\red0\\green0\\blue0", ";\\red255\\green255\\blue0", ";\\red0\\green255\\blue0",
                                  ";\\red0\\green0\\blue255", ";\\red255\\green0\\blue255", ";\\red255\\green102\\blue0",
                                  ";\\red255\\green255\\blue255", ";\\red79\\green52\\blue104", ";\\red255\\green102\\blue0",
                                  ";\\red255\\green0\\blue0", ";\\red86\\green93\\blue103", ";\\red155\\green0\\blue87",
                                  ";\\red138\\green121\\blue103", ";\\red86\\green93\\blue103"};
    std::array<Rcouleur, 15> t;
    // Only the index text and the RTF definition are filled here; the Windows colour keeps the
    // default of Rcouleur.
    for (int i = 1; i <= 14; ++i) {
        t[i].Index = std::to_string(i);
        t[i].DefRTF = defs[i];
    }
    return t;
}

std::array<std::string, 17> seriesInitiales()
{
    // Entries 15 and 16 repeat 1 and 2, and ChargeThemeCouleurs leaves those two as they are.
    return {"", "$800000", "$00FF00", "$FF00FF", "$FF0000", "$008080", "$C0C0C0", "$FFFF00", "$808000",
            "$800080", "$00FFFF", "$0000FF", "$008000", "$000080", "$808080", "$800000", "$00FF00"};
}

std::array<std::string, 16> grapheInitial()
{
    // Before a theme is loaded, each colour code stands for itself: code 7 gives the text "7",
    // without "$".
    std::array<std::string, 16> t;
    for (int i = 0; i < 16; ++i)
        t[i] = std::to_string(i);
    return t;
}

// Shared by all the keys: after the first malformed one, the later ones take their defaults
// silently.
bool avertissementDonne = false;

void avertit(const std::string& cle, const std::string& texte)
{
    if (avertissementDonne)
        return;
    avertissementDonne = true;
    // A long value is quoted by its beginning: the error line keeps 255
    // characters, and the end of the message says what is done.
    constexpr size_t kMontre = 40;
    const std::string montre = NbCaracteres(texte) > kMontre ? CoupeCaracteres(texte, kMontre) + "…" : texte;
    ExecuteWinDev("ERREUR,Couleur illisible dans sys.vek (section Impression, clé " + cle + " : \"" + montre
                  + "\") : la couleur par défaut est utilisée.");
}

bool estCouleurGraphique(const std::string& t)
{
    // A leading "$" is refused ("$530996" has seven characters), because ChargeThemeCouleurs puts
    // its own "$" in front of the digits.
    if (t.size() != 6)
        return false;
    // The cast matters: isxdigit is undefined for the negative values an accented byte can have as
    // a plain char.
    for (char c : t)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

Rcouleur couleurIndexee(WindowsColor valeur, const std::string& index)
{
    return {valeur, index, DefinitionRTF(valeur)};
}

} // namespace

TThemeCouleur2015 ThemeCouleur;
std::array<Rcouleur, 15> CouleursRTF = couleursRTFInitiales();
std::array<std::string, 17> CouleursParDefaut;
std::array<std::string, 17> CouleursSeries = seriesInitiales();
std::array<std::string, 16> CouleursGraphe = grapheInitial();

std::string DefinitionRTF(WindowsColor couleur)
{
    // The longest result for byte components, ";\red255\green255\blue255", has 25 characters, so
    // 48 leaves ample room for the terminator.
    char texte[48];
    std::snprintf(texte, sizeof texte, ";\\red%03d\\green%03d\\blue%03d", redOf(couleur), greenOf(couleur),
                  blueOf(couleur));
    return texte;
}

std::array<std::string, 17> CouleursParDefautDistributeur(const std::string& distributeur)
{
    // Slots 1 to 4 are full colour texts with "$", while slots 5 to 16 are the six bare digits
    // that estCouleurGraphique accepts. A distributor without a case of its own gets the last list
    // with its non-PELTA choices.
    if (distributeur == "MAISONLESTRANGE")
        return {"", "$00675D56", "$00476B00", "$000080FF", "$00476B00", "9DEFF2", "3BC8F3", "18A3F4", "116DF7",
                "0000CF", "AE62B5", "780F66", "800F11", "B77949", "DEC592", "6AC091", "538C00"};
    const bool pelta = distributeur == "PELTA";
    return {"", "$00675D56", pelta ? "$0056798A" : "$00950253", pelta ? "$005700B9" : "$000080FF",
            pelta ? "$00675D56" : "$00950253", "530996", "595249", "A2A299", "617586", "729CBA", "94BCD3", "BFD3E3",
            "4E181B", "822F45", "904128", "996311", "841B7D"};
}

WindowsColor LitCouleurReglage(const IniFile& reglages, const std::string& cle, const std::string& defaut)
{
    // The default is parsed into a variable of its own, so a failed reading of the setting can't
    // disturb it. A missing key returns the default text, which parses like a setting and gives no
    // warning.
    WindowsColor valeur = 0;
    parseColorText(defaut, valeur);
    const std::string texte = reglages.lit(kSection, cle, defaut);
    WindowsColor lue = 0;
    if (parseColorText(texte, lue))
        return lue;
    avertit(cle, texte);
    return valeur;
}

void ChargeThemeCouleurs()
{
    ChargeThemeCouleurs(CodeDistributeur, SysVek());
}

void ChargeThemeCouleurs(const std::string& distributeur)
{
    ChargeThemeCouleurs(distributeur, SysVek());
}

void ChargeThemeCouleurs(const std::string& distributeur, const IniFile& reglages)
{
    CouleursParDefaut = CouleursParDefautDistributeur(distributeur);
    for (int k = 1; k <= 4; ++k)
        ThemeCouleur.Elements[k].Couleur.Couleur
            = LitCouleurReglage(reglages, "CouleurPerso" + std::to_string(k), CouleursParDefaut[k]);
    // Chart colour j has its default in slot 4 + j, so colour 12 uses slot 16, the last one.
    // Colours stay texts here, hence the check on digits instead of LitCouleurReglage.
    for (int j = 1; j <= 12; ++j) {
        const std::string cle = "CouleurPersoGraph" + std::to_string(j);
        std::string texte = reglages.lit(kSection, cle, CouleursParDefaut[4 + j]);
        if (!estCouleurGraphique(texte)) {
            avertit(cle, texte);
            texte = CouleursParDefaut[4 + j];
        }
        ThemeCouleur.CouleursGraphiques[j] = texte;
    }
    auto graph = [](int j) { return "$" + ThemeCouleur.CouleursGraphiques[j]; };
    // Colour code -> chart colour; codes 0 and 15 keep their own numbers.
    constexpr int kCode[16] = {0, 1, 11, 2, 12, 8, 5, 6, 1, 4, 2, 7, 10, 3, 9, 0};
    // Code 2, for example, takes chart colour 11, which is "$996311" with the defaults of the last
    // distributor list. Some codes share a colour: 3 and 10 both take chart colour 2.
    for (int code = 1; code <= 14; ++code)
        CouleursGraphe[code] = graph(kCode[code]);
    for (int i = 1; i <= 7; ++i)
        CouleursSeries[i] = graph(i);
    // Series 8 reuses chart colour 2, so the series after it lag by one: series 9 takes colour 8
    // and series 13 takes colour 12. Series 14 starts again at colour 1.
    CouleursSeries[8] = graph(2);
    for (int i = 9; i <= 13; ++i)
        CouleursSeries[i] = graph(i - 1);
    CouleursSeries[14] = graph(1);
}

void ConstruitTableCouleursRTF()
{
    const auto& e = ThemeCouleur.Elements;
    ThemeCouleur.Couleur = e[3].Couleur;
    ThemeCouleur.Couleur.Index = "9";
    ThemeCouleur.Couleur.DefRTF = DefinitionRTF(ThemeCouleur.Couleur.Couleur);
    ThemeCouleur.Nom = "RTF_COULEUR";

    // The standard table's subscript is one above the index text (slot 11 carries "10"), whereas
    // CouleursRTF is subscripted by the colour number itself. Keep both offsets together when a
    // slot moves.
    CouleursStandard[11] = couleurIndexee(e[1].Couleur.Couleur, "10");
    CouleursRTF[10] = CouleursStandard[11];
    CouleursStandard[13] = couleurIndexee(e[2].Couleur.Couleur, "12");
    CouleursRTF[12] = CouleursStandard[13];
    CouleursStandard[14] = couleurIndexee(e[4].Couleur.Couleur, "13");
    CouleursRTF[13] = CouleursStandard[14];
    CouleursStandard[12] = couleurIndexee(e[3].Couleur.Couleur, "11");
    CouleursRTF[11] = CouleursStandard[12];
    CouleursRTF[9] = CouleursStandard[12];
    // The theme takes the slots 9 to 13; red (the dismissal lines) keeps one
    // of its own, the last, which no theme colour names.
    CouleursStandard[10].Index = "14";
    CouleursRTF[14] = CouleursStandard[10];
}

void ChargeCouleursImpression()
{
    ChargeCouleursImpression(CodeDistributeur, StyleImpression2015, SysVek());
}

void ChargeCouleursImpression(const std::string& distributeur, bool style2015)
{
    ChargeCouleursImpression(distributeur, style2015, SysVek());
}

void ChargeCouleursImpression(const std::string& distributeur, bool style2015, const IniFile& reglages)
{
    // The fixed colours apply only while the distributor has no "CouleurVal" of its own; once the
    // key is filled in, the general branch reads it.
    if (distributeur == "MAISONLESTRANGE" && reglages.lit(kSection, "CouleurVal").empty()) {
        // Drawn dark teal, declared green 128 in documents: both kept as
        // documents already printed show them.
        ThemeCouleur.Couleur.Couleur = 0x00404000;
        ThemeCouleur.Couleur.DefRTF = ";\\red000\\green128\\blue064";
    } else {
        reglages.lit(kSection, "Couleur", "9");
        ThemeCouleur.Nom = "RTF_COULEUR";
        ThemeCouleur.CouleurPerso = LitCouleurReglage(reglages, "CouleurPerso", "$00000000");
        const WindowsColor valeur = LitCouleurReglage(reglages, "CouleurVal", "$000066FF");
        ThemeCouleur.Couleur = couleurIndexee(valeur, "9");
    }
    // Without the 2015 styles this is the only slot of the RTF table that changes; with them
    // ConstruitTableCouleursRTF writes it again from element colour 3.
    CouleursRTF[9] = ThemeCouleur.Couleur;
    if (style2015) {
        ConstruitTableCouleursRTF();
        ChargeThemeCouleurs(distributeur, reglages);
    }
}

void ReinitialiseThemeCouleurs()
{
    ThemeCouleur = TThemeCouleur2015{};
    CouleursRTF = couleursRTFInitiales();
    CouleursParDefaut = {};
    CouleursSeries = seriesInitiales();
    CouleursGraphe = grapheInitial();
    // The standard colours belong to another module but are restored here too, since
    // ConstruitTableCouleursRTF overwrites slots 11 to 14 and the index of slot 10.
    CouleursStandard = CouleursStandardInitiales();
    // Clearing the flag lets the next malformed key warn again.
    avertissementDonne = false;
}
