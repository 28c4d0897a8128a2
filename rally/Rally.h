// The rally: ball, serve and goals; paddle rebound and hit effects; paddle
// control, the computer player and the clamps. Frame steps work on Game.
#pragma once

#include <cstdint>

void DrawRally();        // both paddles, then the ball
void ControlPaddles();   // keys, Esc, computer player
void ServeOrMoveBall();  // serve countdown or flight
void BounceBall();       // top and bottom edges
void CheckGoals();       // left, then right goal line
void CheckPaddleHits();  // left, then right paddle
void RunHitEffects();    // both paddles' effects, then growth
void ClampPaddles();     // keep both paddles in the field

void DrawBall();  // the ball part of DrawRally

// Gives the ball a random serve velocity, component by component.
void RollServeVelocity(int32_t range, int32_t minimum);
