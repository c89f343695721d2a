#pragma once

// Permission tests as the program's users meet them: root passes every permission check, so a
// test that is run as root runs its body again as the ordinary user 65534 instead of skipping.
//
//     if (!runsAsOrdinaryUser())
//         return;
//     ... the test's body ...
//
// As root it starts the current test in a child process as that user (setpriv, from a copy of
// the test program in a folder every user reaches), fails the test unless the child passed it,
// and returns false. As any other user it returns true at once.
bool runsAsOrdinaryUser();
