// Copies the visible part of the input (padded textures hold more) into the detection-size target.
#version 410 core
in vec2 uv;
out vec4 fragColor;
uniform sampler2D inputTexture;
uniform vec2 maxUV;
void main() {
    fragColor = texture(inputTexture, uv * maxUV);
}
