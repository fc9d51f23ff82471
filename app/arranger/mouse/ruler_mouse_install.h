#pragma once
// The ruler's, range's, scroll bars' and view buttons' mouse actions put
// behind the views' seams: the press, move and release of the left button,
// the double click, a lost capture, the heartbeat's auto-scroll and the
// model's ruler questions (the row under a point, a marker's row and label).
// Start-up installs them after the arranger's view answers.

void InstallRulerMouseActions();
void UninstallRulerMouseActions();
