/*
 * Appends the opening lines of the help page, from the doctype to the introductory sentence, to
 * the caller's list without clearing it. Two values depend on CodeDistributeur, the link colour
 * and the title image; the rest is fixed text. The body is left open, so the sections and the
 * closing tags have to be appended afterwards. The embedded script replaces an element's content
 * unless the check box of the form named in its third argument is ticked.
 */
#include "shell/Assistance.h"

#include "services/ContexteDossier.h"

void EcritEnteteAide(std::vector<std::string>& Lignes)
{
    const bool editeur = CodeDistributeur == "MAISONLESTRANGE";
    const std::string couleurLien = editeur ? "color: #144736;" : "color: #663399;";
    const std::string image = editeur ? "..\\IMAGES\\TitreAideML.jpg" : "..\\IMAGES\\TitreAide.jpg";

    // The list stops inside the link style rule: the colour chosen above is that rule's last
    // property, so it must be pushed next, before the closing brace.
    const char* const debut[] = {
        ("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"),
        "<html xmlns=\"http://www.w3.org/1999/xhtml\">",
        "<head>",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\" />",
        "<title>Aide</title>",
        "<script type=\"text/javascript\">",
        "function ChangeMessage(message, champ, reste)",
        "{",
        "  if (reste != '') {",
        "    var formulaire = document.getElementById(reste);",
        "    if (formulaire && formulaire.checkbox && formulaire.checkbox.checked)",
        "      return;",
        "  }",
        "  var element = document.getElementById(champ);",
        "  if (element)",
        "    element.innerHTML = message;",
        "}",
        "</script>",
        "<style type=\"text/css\">",
        "<!--",
        "body, td, th {",
        "  font-family: Arial, Helvetica, sans-serif;",
        "}",
        ".Style1 {",
        "  font-family: Arial, Helvetica, sans-serif;",
        "  font-size: 12px;",
        "}",
        ".Style2 {",
        "  font-family: Arial, Helvetica, sans-serif;",
        "  font-size: 14px;",
        "}",
        ".Style3 {",
        "  font-size: 9px;",
        "  color: #CCCCCC;",
        "}",
        "a:link, a:visited, a:hover, a:active {",
        "  text-decoration: none;",
    };
    for (const char* ligne : debut)
        Lignes.emplace_back(ligne);
    Lignes.push_back("  " + couleurLien);
    Lignes.emplace_back("}");
    Lignes.emplace_back("-->");
    Lignes.emplace_back("</style>");
    Lignes.emplace_back("</head>");
    Lignes.emplace_back("<body>");
    // The image path is relative, so a browser resolves it from the page's own folder: IMAGES has
    // to sit beside that folder.
    Lignes.push_back("<p align=\"center\"><img src=\"" + image + "\" width=\"250\" height=\"60\" /></P>");
    Lignes.emplace_back("<p class=\"Style1\">Pour en savoir plus sur chaque &eacute;tape approchez la souris du titre. "
                        "Cochez la case correspondante pour figer le texte. </P>");
}
