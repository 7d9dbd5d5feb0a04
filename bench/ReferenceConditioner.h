#pragma once

#include <deque>

// The noise conditioner written out plainly: a four-value moving average kept
// in a double-ended queue, then a one-pole DC blocker. The baseline that the
// plug-in's ring-buffer version is compared against.
class ReferenceConditioner
{
public:
    float process (float x)
    {
        float m;

        if (windowFill < windowSize)
        {
            window.push_back (x);
            ++windowFill;
            m = x;
        }
        else
        {
            window.push_back (x);
            const float d = x - window.front();
            runningSum = runningSum + d;
            window.pop_front();
            m = runningSum / (float) windowSize;
        }

        const float y = (m - previousInput) + (dcCoefficient * previousOutput);
        previousInput = m;
        previousOutput = y;
        return y;
    }

private:
    float dcCoefficient = 0.99f;
    float previousInput = 0.0f;
    float previousOutput = 0.0f;
    int windowSize = 4;
    int windowFill = 0;
    float runningSum = 0.0f;
    std::deque<float> window;
};
