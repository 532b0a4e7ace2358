# Writes the page: the shell (IN) with the game's script tag in place of {{{ SCRIPT }}} (OUT).
file(READ ${IN} shell)
string(REPLACE "{{{ SCRIPT }}}" "<script async src=\"vantor-boxes.js\"></script>" page "${shell}")
file(WRITE ${OUT} "${page}")
