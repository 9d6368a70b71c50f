// Opening of every debris program: the quad's uv in, one colour out.
#version 410 core
in vec2 uv;
out vec4 fragColor;
