#pragma once

#include <QWidget>

#include "ui/help/HelpGuide.h"

class HelpCommitDiagram;
class PlainButton;
class QComboBox;
class QLabel;
class QVBoxLayout;

// Steps through every graph-reading lesson: a picker, a counter with
// previous and next buttons, the lesson's diagram and its explanation.
class GraphReadingExamples final : public QWidget {
    Q_OBJECT
public:
    explicit GraphReadingExamples(QWidget* parent = nullptr);

    int index() const { return index_; }
    void setIndex(int index);

    QComboBox* picker() const { return picker_; }
    QLabel* counter() const { return counter_; }
    PlainButton* previousButton() const { return previous_; }
    PlainButton* nextButton() const { return next_; }
    HelpCommitDiagram* diagram() const { return diagram_; }
    QLabel* explanation() const { return explanation_; }

private:
    PlainButton* step(const QString& label, std::string_view symbol, int delta);
    void showLesson();

    int index_ = 0;
    QComboBox* picker_;
    QLabel* counter_;
    PlainButton* previous_;
    PlainButton* next_;
    QVBoxLayout* stack_;
    HelpCommitDiagram* diagram_ = nullptr;
    QLabel* explanation_;
};

// The lesson that illustrates one history shape: its diagram and its
// explanation, without a title; nothing when no lesson illustrates the shape.
class HelpHistoryShape final : public QWidget {
    Q_OBJECT
public:
    explicit HelpHistoryShape(HistoryShape shape, QWidget* parent = nullptr);

    HistoryShape shape() const { return shape_; }
    // None when no lesson illustrates the shape.
    HelpCommitDiagram* diagram() const { return diagram_; }

private:
    HistoryShape shape_;
    HelpCommitDiagram* diagram_ = nullptr;
};
