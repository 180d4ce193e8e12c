/*
 * Advances disks in a 256 by 256 box from event to event. frame() finds the earliest stored event,
 * flies every disk up to it, reflects or collides, then predicts again the disks whose stored
 * event this made stale. Times in et count from the present moment, and both et and ep carry over
 * from one frame to the next.
 */
#pragma once
// A second, deliberately plain transcription of the gas's dynamics (zero-based arrays, no
// guards), for the normal cases only. The core must agree with it bit for bit: that is what
// pins down the operation order.

#include <cmath>
#include <vector>

namespace gasbox::testing {

struct ReferenceGas {
    int n = 0;
    double r = 20, g = 1;
    std::vector<double> x, y, vx, vy, et;
    // 1 to n is a partner disk, n + 1 to n + 4 the left, right, bottom and top wall. A disk's own
    // number marks an event just carried out, so that frame() predicts it again.
    std::vector<int> ep;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0, c2 = 0, inv = 0;
    int predicted = 0;
    long events = 0;
    long collisions = 0;

    ReferenceGas(int count, double radius, double gravity) : n(count), r(radius), g(gravity) {
        x.assign(n, 0);
        y = vx = vy = et = x;
        ep.assign(n, 0);
        for (int i = 1; i <= n; ++i) {
            const int column = i % 5 + 1, row = i / 5 + 1;
            x[i - 1] = (2 * r + 1) * column - r;
            y[i - 1] = (2 * r + 1) * row - r;
            vx[i - 1] = i;
            vy[i - 1] = 0.5 * i;
        }
    }

    void wall(int i) {
        double tx, ty;
        int hw, vw;
        const double X = x[i - 1], Y = y[i - 1], VX = vx[i - 1], VY = vy[i - 1];
        if (VX < -1e-13) {
            tx = (xMin - X) / VX;
            hw = 1;
        } else if (VX > 1e-13) {
            tx = (xMax - X) / VX;
            hw = 2;
        } else {
            tx = 1e13;
            hw = 1;
        }
        if (g == 0) {
            if (VY > 1e-13) {
                ty = (yMax - Y) / VY;
                vw = 4;
            } else if (VY < -1e-13) {
                ty = (yMin - Y) / VY;
                vw = 3;
            } else {
                ty = 1e13;
                vw = 3;
            }
        } else {
            const double u = VY / g;
            // For g > 0 the top line is met only if this is positive. From y = 100 with vy = 20, g
            // = 1, yMax = 236: 400 - 272 = 128, time 20 - sqrt(128). With vy = 5 the disk turns
            // back and the floor root applies.
            const double dTop = u * u + (2 / g) * (Y - yMax);
            if (VY > 0 && dTop > 0) {
                ty = u - std::sqrt(dTop);
                vw = 4;
            } else {
                ty = u + std::sqrt(u * u + (2 / g) * (Y - yMin));
                vw = 3;
            }
        }
        if (ty < tx) {
            et[i - 1] = ty;
            ep[i - 1] = n + vw;
        } else {
            et[i - 1] = tx;
            ep[i - 1] = n + hw;
        }
    }

    double pair(int i, int j) const {
        if (i == j) return 1e13;
        const double dx = x[i - 1] - x[j - 1], dy = y[i - 1] - y[j - 1];
        const double dvx = vx[i - 1] - vx[j - 1], dvy = vy[i - 1] - vy[j - 1];
        const double b = dx * dvx + dy * dvy;
        if (b >= 0) return 1e13;
        const double a = dvx * dvx + dvy * dvy;
        if (a <= 1e-13) return 1e13;
        // Head on, 100 apart, closing at 2, r = 20: b = -200, a = 4, d = 40000 + 4 * (1600 -
        // 10000) = 6400, so contact comes after (200 - 80) / 4 = 30.
        const double d = b * b + a * (c2 - dx * dx - dy * dy);
        if (d <= 0) return 1e13;
        return -(b + std::sqrt(d)) / a;
    }

    void predict(int i) {
        wall(i);
        for (int j = 1; j <= n; ++j) {
            const double tau = pair(i, j);
            // Strict, so the wall wins a tie and, among equal pairs, the lowest j.
            if (et[i - 1] > tau) {
                et[i - 1] = tau;
                ep[i - 1] = j;
            }
        }
    }

    void fly(double dt) {
        for (int i = 0; i < n; ++i) {
            x[i] = x[i] + vx[i] * dt;
            // Uses the old vy, so it must come before the velocity update.
            y[i] = y[i] + vy[i] * dt - (dt * dt * g) / 2;
            vy[i] = vy[i] - g * dt;
            et[i] = et[i] - dt;
        }
    }

    void collide(int a, int b) {
        ep[a - 1] = a;
        ep[b - 1] = b;
        const double dx = x[b - 1] - x[a - 1], dy = y[b - 1] - y[a - 1];
        const double dvx = vx[a - 1] - vx[b - 1], dvy = vy[a - 1] - vy[b - 1];
        const double p = dx * dvx + dy * dvy;
        // At contact the squared distance is c2, hence inv. With dx = 40 and speeds 1 and -1, p =
        // 80, q = 0.05 and jx = 2: the two disks swap speeds.
        const double q = ((2 * inv) * p) / (1.0 + 1.0);
        const double jx = q * dx, jy = q * dy;
        vx[a - 1] = vx[a - 1] - 1.0 * jx;
        vx[b - 1] = vx[b - 1] + 1.0 * jx;
        vy[a - 1] = vy[a - 1] - 1.0 * jy;
        vy[b - 1] = vy[b - 1] + 1.0 * jy;
    }

    void frame(double t) {
        if (predicted == 0) {
            c2 = r * r * 4;
            xMin = 0 + r;
            xMax = 256 - r;
            yMin = 0 + r;
            yMax = 256 - r;
            inv = 1 / c2;
        }
        double remaining = t, dtMin = 0;
        int k = 0, code = 0;
        bool last = false;
        for (;;) {
            // An event beyond the frame's end leaves here: the pass before has already flown the
            // remaining time.
            if (remaining < dtMin) return;
            remaining = remaining - dtMin;
            for (int i = 1; i <= n; ++i) {
                if (predicted != n) {
                    predict(i);
                    predicted = i;
                } else if (last && (ep[i - 1] == k || (code <= n && ep[i - 1] == code))) {
                    // Takes in the disks of the last event, marked by their own numbers, and those
                    // that expected to meet one of them. Wall codes are not compared, or every
                    // disk bound for the same wall would be predicted again.
                    predict(i);
                }
            }
            dtMin = et[0];
            k = 1;
            for (int i = 2; i <= n; ++i)
                if (et[i - 1] < dtMin) {
                    dtMin = et[i - 1];
                    k = i;
                }
            code = ep[k - 1];
            last = true;
            const double step = remaining < dtMin ? remaining : dtMin;
            fly(step);
            if (dtMin <= step) {
                ++events;
                if (code > n) {
                    ep[k - 1] = k;
                    if (code > n + 2)
                        vy[k - 1] = -vy[k - 1];
                    else
                        vx[k - 1] = -vx[k - 1];
                } else {
                    ++collisions;
                    collide(k, code);
                }
            }
        }
    }
};

}  // namespace gasbox::testing
