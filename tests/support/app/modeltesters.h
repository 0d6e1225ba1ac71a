#pragma once
// Runs models under QAbstractItemModelTester for as long as the object lives: every change a
// model announces is checked against what Qt's views rely on (counts that agree with the signals,
// parents and indexes of the right model, data of the right type), and a breach fails the test
// that is running.

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <initializer_list>
#include <memory>
#include <vector>

namespace zendrika::test {

class ModelTesters
{
public:
    ModelTesters() = default;
    explicit ModelTesters(std::initializer_list<QAbstractItemModel *> models) { Add(models); }

    void Add(std::initializer_list<QAbstractItemModel *> models)
    {
        for (QAbstractItemModel *model : models)
            m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
                model, QAbstractItemModelTester::FailureReportingMode::QtTest));
    }

private:
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
};

} // namespace zendrika::test
