#pragma once

#include <QList>
#include <QtGlobal>

namespace toolkit {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniformly drawn integer in [0, bound); bound must be positive.
    virtual quint32 bounded(quint32 bound) = 0;
};

// QRandomGenerator::global().
class SystemRandom final : public RandomSource {
public:
    quint32 bounded(quint32 bound) override;
};

// Gives the scripted values in order (each taken modulo bound), then 0.
class FakeRandom final : public RandomSource {
public:
    quint32 bounded(quint32 bound) override
    {
        const quint32 next = m_script.isEmpty() ? 0 : m_script.takeFirst();
        return bound == 0 ? 0 : next % bound;
    }
    void script(QList<quint32> values) { m_script.append(std::move(values)); }

private:
    QList<quint32> m_script;
};

} // namespace toolkit
