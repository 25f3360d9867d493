/*
 * Deletes and appends rows of the exchange table INTERFA. Both functions bring the keyword to the
 * same form, upper-case, without accents or trailing blanks and at most 12 characters, so rows
 * added under a keyword are found again when its section is deleted. Replacing a section means
 * deleting it first, because adding never looks for existing rows.
 */
#include "services/dossier/Interfa.h"

#include "services/Conversions.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

namespace {

std::string sansBlancsFinaux(const std::string& texte)
{
    return NettoieChaine(texte, 2);
}

// 42 gives "00042", while 0 stands for no number and gives an empty text.
std::string numero(int32_t n)
{
    return n == 0 ? std::string() : EntierEnChaineZero(n, 5);
}

} // namespace

void SupprimeLignesInterfa(const std::string& MotClef)
{
    const std::string mot = MajusculeSansAccent(sansBlancsFinaux(Gauche(MotClef, 12)));
    for (HLitRecherche("INTERFA", "MOTCLEF", mot); !HEnDehors(); HLitSuivant("INTERFA", "MOTCLEF")) {
        const std::string stocke = MajusculeSansAccent(INTERFA.text(interfa::MOTCLEF));
        // Rows come in key order, so the first keyword without this beginning ends the section.
        if (stocke.compare(0, mot.size(), mot) != 0)
            break;
        HSupprime("INTERFA");
    }
}

void AjouteLigneInterfa(const std::string& MotClef, const std::string& Code, int32_t Numero1, int32_t Numero2,
                        const std::string& Texte)
{
    // Clears what an earlier row left in the shared buffer, which would otherwise be appended with
    // this one.
    INTERFA.clear();
    INTERFA.setText(interfa::MOTCLEF, Gauche(MajusculeSansAccent(sansBlancsFinaux(MotClef)), 12));
    INTERFA.setText(interfa::CODE, Gauche(MajusculeSansAccent(sansBlancsFinaux(Code)), 14));
    INTERFA.setText(interfa::NUMERO1, numero(Numero1));
    INTERFA.setText(interfa::NUMERO2, numero(Numero2));
    INTERFA.setLongText(Texte);
    INTERFA.setText(interfa::MARQUE, "E");
    HAjoute("INTERFA");
}
