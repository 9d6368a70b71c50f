// Inputs of the debris drawing: the effect's picture, the piece atlas, the four state stages
// (single-texel fetches at (i, 0)) and the material's drawing values.

uniform sampler2D fxTex;
uniform sampler2D atlasTex;
uniform sampler2D s0Tex;
uniform sampler2D s1Tex;
uniform sampler2D s2Tex;
uniform sampler2D s3Tex;
uniform float aspect;
uniform float ptime;
uniform float mLife;
uniform float lastDt;
uniform float mStretch, mExpand, mTwinkle, mAdditive, mQuant, mFlutA, mFlutW;
uniform int mShape;

const float PI = 3.14159;
const float TAU = 6.28318;
const float DCAM = 2.0;                          // camera distance in frame heights from the performer
const vec3 Lk = vec3(-0.4472, 0.6202, 0.6202);  // the 3D relief's key light
