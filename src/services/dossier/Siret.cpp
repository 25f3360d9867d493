/*
 * Cleans, checks and compares SIRET texts. Each function first passes its input through
 * SiretSansBlancs, so blanks never affect a result, and DefautSiret holds the digit and length
 * rule that the card's check and the SIREN extraction reuse.
 */
#include "services/dossier/Siret.h"

#include "platform/text/Nombres.h"

std::string SiretSansBlancs(const std::string& texte)
{
    std::string t;
    t.reserve(texte.size());
    for (size_t i = 0; i < texte.size(); ++i) {
        const char c = texte[i];
        if (c == ' ' || c == '\t')
            continue;
        // U+00A0 and U+202F, as a pasted number carries them.
        if (texte.compare(i, 2, "\xC2\xA0") == 0) {
            // The loop's own increment passes the last byte of the sequence, here and for the
            // three-byte blank below.
            ++i;
            continue;
        }
        if (texte.compare(i, 3, "\xE2\x80\xAF") == 0) {
            i += 2;
            continue;
        }
        t += c;
    }
    return t;
}

std::string DefautSiret(const std::string& texte, bool sirenSeul)
{
    const std::string t = SiretSansBlancs(texte);
    if (t.empty())
        return {};
    const std::string attendu = sirenSeul ? "14 (ou 9, le SIREN seul)" : "14";
    // Digits are tested before length, so the count in the last message is a count of digits.
    if (!QueDesChiffres(t))
        return "il ne doit compter que des chiffres, " + attendu;
    if (t.size() == 14 || (sirenSeul && t.size() == 9))
        return {};
    return "il compte " + std::to_string(t.size()) + " chiffre" + (t.size() > 1 ? "s" : "") + " au lieu de " + attendu;
}

std::string RefusSiretFiche(const std::string& texte)
{
    const std::string defaut = DefautSiret(texte, true);
    if (defaut.empty())
        return {};
    return "Le SIRET « " + texte + " » n'est pas valide : " + defaut + ". Corrigez-le ou laissez-le vide.";
}

std::string SirenDuSiret(const std::string& texte)
{
    const std::string t = SiretSansBlancs(texte);
    // A blank text has no fault for DefautSiret, hence the separate test for it.
    return !t.empty() && DefautSiret(t, true).empty() ? t.substr(0, 9) : std::string();
}

bool MemeSiret(const std::string& a, const std::string& b)
{
    // Validity is not checked: a SIREN alone does not match a full SIRET that starts with it.
    const std::string x = SiretSansBlancs(a);
    return !x.empty() && x == SiretSansBlancs(b);
}
