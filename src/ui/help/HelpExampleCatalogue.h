#pragma once

#include <QWidget>
#include <vector>

#include "ui/help/HelpGuide.h"

// What the example panel shows for each static illustration: its items, top
// to bottom, made from fixed sample texts. The lesson stepper (graph) and the
// staging example (staging) are the panel's own and give no items here.
namespace HelpExampleCatalogue {

std::vector<QWidget*> items(PlainExample example);

// The sample file of the staging example: its row in a changed-file list.
QWidget* sampleFile();

}  // namespace HelpExampleCatalogue
