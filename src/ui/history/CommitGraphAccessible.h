#pragma once

class CommitGraphView;

// Makes the commit graph's painted rows known to assistive technologies: its
// viewport is a list whose items are the rows in view, each named by its
// cells' texts and marked selected while its commit is. Installed once per
// process by the first view.
namespace CommitGraphAccessible {

void install();

}  // namespace CommitGraphAccessible
