// Opening of every framework pass: the quad's uv in, one colour out, and the luma weights the
// whole framework shares.
#version 410 core
in vec2 uv;
out vec4 fragColor;

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
